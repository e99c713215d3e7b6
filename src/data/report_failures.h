#pragma once

#include "data/db_error_reporter.h"
#include "db/db_error.h"

#include <exception>
#include <string_view>
#include <utility>

namespace verda {

/// Runs body and returns its result. When report is true, a database error is
/// reported with tag and message (DbErrorReporter::reportDbError), any other
/// failure is shown as message with the failure's text as detail, and fallback
/// is returned; when report is false failures propagate unchanged.
template <typename T, typename Body>
T ReportFailuresIf(bool report, DbErrorReporter& reporter, std::string_view tag,
                   std::string_view message, T fallback, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const DbError& e) {
        if (!report) {
            throw;
        }
        reporter.reportDbError(e, tag, message);
    } catch (const std::exception& e) {
        if (!report) {
            throw;
        }
        reporter.showErrorDetail(message, e.what());
    }
    return fallback;
}

/// ReportFailuresIf that always reports.
template <typename T, typename Body>
T ReportFailures(DbErrorReporter& reporter, std::string_view tag, std::string_view message,
                 T fallback, Body&& body) {
    return ReportFailuresIf(true, reporter, tag, message, std::move(fallback),
                            std::forward<Body>(body));
}

} // namespace verda
