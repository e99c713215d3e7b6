#pragma once

#include "export/schedule_report.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// The kinds of schedule file, chosen by the name's extension.
enum class ScheduleFileKind : std::int32_t {
    Unknown = 0,
    Csv = 1,
    Html = 2,
    Pdf = 3,
};

/// The kind of a file name by its extension (".csv", ".html"/".htm",
/// ".pdf", in any letter case); Unknown for any other.
ScheduleFileKind ScheduleFileKindOf(std::string_view path);

/// The schedule as spreadsheet rows: a heading block (client, period, form),
/// the column titles, the statement's lines (`ScheduleReport::statementLine`)
/// with the file's item numbers and a note, the totals row (the lines add up
/// to it), then the small assets of the period with their total and the
/// assets without an item of their own with their reason, then the findings
/// of the check of the stored figures ("確認事項"): a note, then one row each.
/// Fields are quoted where they hold a comma, a quote or a line break; lines
/// end in CRLF. In Shift_JIS (what a
/// spreadsheet opens by double-click), characters without a Shift_JIS form
/// become "?"; with `utf8` the text is UTF-8 with a byte order mark.
std::string ScheduleCsv(const ScheduleReport& report, bool utf8);

/// Appends one CSV line to UTF-8 text: fields quoted where they hold a comma,
/// a quote or a line break, the line ended by CRLF.
void AddCsvLine(std::string& out, const std::vector<std::string>& fields);

/// The bytes of a CSV file made of UTF-8 text: Shift_JIS with "?" for each
/// character without a Shift_JIS form, or with `utf8` the text itself after
/// a byte order mark.
std::string CsvFileBytes(std::string_view text, bool utf8);

/// The schedule as one HTML page (UTF-8), laid out as the statement's
/// depreciation section.
std::string ScheduleHtml(const ScheduleReport& report);

/// The period of the heading: "2025年1月1日～2025年12月31日".
std::string SchedulePeriodText(const ScheduleReport& report);

/// Writes a PDF of the schedule to a path; set by a program that links the
/// print support (the core has none).
using SchedulePdfWriter = std::function<void(const ScheduleReport&, const std::string& path)>;

/// Writes the schedule file of the kind of its extension, replacing the file
/// only once complete. Throws std::invalid_argument with a Japanese message
/// for an unknown extension or a PDF without a PDF writer; FileError when the
/// file cannot be written.
void WriteScheduleFile(const ScheduleReport& report, const std::string& path, bool utf8,
                       const SchedulePdfWriter& pdfWriter = {});

} // namespace verda
