#pragma once

#include "common/money.h"
#include "export/export_conditions.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

class ScheduleReport;

/// Result of an export run.
enum class ExportResult : std::int32_t {
    Success = 1,
    /// Ended with a notice (an export error that is a notice); nothing written.
    Notice = 3,
    /// Failed with an export error; nothing written.
    Failed = 4,
};

/// What one export run is asked to do: the facts of the data set, the file
/// to write and, when wanted, the schedule that the run fills with the rows
/// and items it writes.
struct ExportRequest {
    ExportConditions conditions;
    /// Path of the intermediate file.
    std::string outputPath;
    /// Filled anew by the run (it must outlive it); null: none kept.
    ScheduleReport* schedule = nullptr;
};

/// The figures of a written file, as the schedule of its run gives them.
struct ExportFigures {
    /// Register rows computed.
    std::int64_t assetCount = 0;
    /// Items in the file.
    int itemCount = 0;
    /// The statement's total of the amounts included in necessary expenses
    /// (the file lists the small assets one by one beside their summary
    /// item, so the sum of its items is not this total).
    Money expenseTotal;
};

/// What an export run ended with.
struct ExportOutcome {
    ExportResult result = ExportResult::Failed;
    /// A written file's figures, when the request kept a schedule.
    std::optional<ExportFigures> figures;
};

} // namespace verda
