/*
 * Turns a ScheduleReport into a CSV or HTML file, or hands it to an injected PDF writer, choosing
 * the kind by the file name's extension. Both text forms walk the report in the same order:
 * heading, column titles, statement lines, the totals line and an optional overflow note. Then
 * come the small assets with their total, the assets left out of the file and the findings, each
 * section only when it has entries. CSV text is built as UTF-8 with ungrouped numbers and
 * converted to its file encoding at the end; HTML stays UTF-8 and groups its numbers.
 */
#include "export/schedule_files.h"

#include "common/ascii_case.h"
#include "common/utf8.h"
#include "export/export_text_format.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"
#include "platform/sjis_error.h"

#include <algorithm>
#include <stdexcept>

namespace verda {
namespace {

// The suffix must be given in lower case, since only the tail of the text is lowered: ".CSV"
// matches ".csv".
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           AsciiLower(text.substr(text.size() - suffix.size())) == suffix;
}

std::string CsvField(std::string_view text) {
    // A field is quoted only when it holds a comma, a quote or a line break; inner quotes are
    // doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

/// Shift-JIS of the text, "?" for each character without a form.
std::string ToSjisReplacing(std::string_view utf8) {
    // The whole text is tried first; only when that fails is the text converted one UTF-8 sequence
    // at a time.
    try {
        return Utf8ToSjis(utf8);
    } catch (const SjisError&) {
    }
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // The sequence length comes from the lead byte and is cut to the bytes left, so a
        // truncated sequence at the end is still consumed.
        const std::size_t length =
            std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[pos])), utf8.size() - pos);
        try {
            out += Utf8ToSjis(utf8.substr(pos, length));
        } catch (const SjisError&) {
            // A sequence without a Shift_JIS form becomes one "?", and the rest of the text
            // converts as before.
            out += '?';
        }
        pos += length;
    }
    return out;
}

std::string DateText(Date date) {
    // A null date gives empty text, leaving that side of the period blank.
    if (date.isNull()) {
        return "";
    }
    return std::to_string(date.year()) + "年" + std::to_string(date.month()) + "月" +
           std::to_string(date.day()) + "日";
}

// Gives one field more than there are columns: the item number first, then each column's text in
// column order, so the CSV title row also starts with the item number.
std::vector<std::string> LineFields(const ScheduleLine& line, bool grouped) {
    std::vector<std::string> fields;
    fields.push_back(ScheduleItemNumberText(line));
    for (int c = 0; c < kScheduleColumnCount; ++c) {
        fields.push_back(ScheduleCellText(line, static_cast<ScheduleColumn>(c), grouped));
    }
    return fields;
}

std::string HtmlEscaped(std::string_view text) {
    // Only &, <, > and the double quote are replaced; every other byte, including multibyte UTF-8,
    // is copied.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

/// Escaped text with its line breaks as <br>.
std::string HtmlLines(std::string_view text) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // For the last piece npos is passed as the length, which takes the rest of the text;
        // "a\nb" becomes "a<br>b".
        out += HtmlEscaped(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return out;
        }
        out += "<br>";
        start = end + 1;
    }
}

} // namespace

void AddCsvLine(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // An empty field list writes only CRLF, which ScheduleCsv uses as a blank line between
        // sections.
        out += (i == 0 ? "" : ",") + CsvField(fields[i]);
    }
    out += "\r\n";
}

std::string CsvFileBytes(std::string_view text, bool utf8) {
    if (utf8) {
        // UTF-8 output is the text unchanged behind a byte order mark.
        return "\xEF\xBB\xBF" + std::string(text);
    }
    return ToSjisReplacing(text);
}

ScheduleFileKind ScheduleFileKindOf(std::string_view path) {
    // Only the end of the name counts, so "x.csv.pdf" is Pdf.
    if (EndsWithNoCase(path, ".csv")) {
        return ScheduleFileKind::Csv;
    }
    if (EndsWithNoCase(path, ".html") || EndsWithNoCase(path, ".htm")) {
        return ScheduleFileKind::Html;
    }
    if (EndsWithNoCase(path, ".pdf")) {
        return ScheduleFileKind::Pdf;
    }
    return ScheduleFileKind::Unknown;
}

std::string SchedulePeriodText(const ScheduleReport& report) {
    return DateText(report.header().periodStart) + "～" + DateText(report.header().periodEnd);
}

std::string ScheduleCsv(const ScheduleReport& report, bool utf8) {
    std::string out;
    // Heading rows hold at most two fields; the rows below are as wide as the column titles.
    AddCsvLine(out, {"減価償却費の計算", std::string(StatementFormName(report.form()))});
    AddCsvLine(out, {"名称", report.header().tradeName});
    AddCsvLine(out, {"期間", SchedulePeriodText(report)});
    // Titles are the item number, each schedule column, then the note, matching LineFields plus
    // ScheduleLineNote.
    std::vector<std::string> titles{"項目番号"};
    for (int c = 0; c < kScheduleColumnCount; ++c) {
        titles.emplace_back(ScheduleColumnTitle(static_cast<ScheduleColumn>(c)));
    }
    titles.emplace_back("備考");
    AddCsvLine(out, titles);
    for (std::size_t i = 0; i < report.statementLineCount(); ++i) {
        const ScheduleLine& line = report.statementLine(i);
        // CSV cells use ungrouped amounts; the HTML page passes grouped ones.
        std::vector<std::string> fields = LineFields(line, false);
        fields.push_back(ScheduleLineNote(line));
        AddCsvLine(out, fields);
    }
    std::vector<std::string> totals = LineFields(ScheduleTotalsLine(report), false);
    // An empty note field keeps the totals row as wide as the title row.
    totals.emplace_back();
    AddCsvLine(out, totals);
    if (const std::string overflow = ScheduleOverflowNote(report); !overflow.empty()) {
        // The overflow note sits in the second column.
        AddCsvLine(out, {"", overflow});
    }
    if (!report.smallAssets().empty()) {
        // Each optional section starts with a blank line and a one-field heading row.
        AddCsvLine(out, {});
        AddCsvLine(out, {"少額減価償却資産の明細"});
        std::vector<std::string> titles;
        for (int c = 0; c < kSmallAssetColumnCount; ++c) {
            titles.emplace_back(SmallAssetColumnTitle(static_cast<SmallAssetColumn>(c)));
        }
        AddCsvLine(out, titles);
        const auto addSmall = [&out](const SmallAssetLine& small) {
            std::vector<std::string> fields;
            for (int c = 0; c < kSmallAssetColumnCount; ++c) {
                fields.push_back(
                    SmallAssetCellText(small, static_cast<SmallAssetColumn>(c), false));
            }
            AddCsvLine(out, fields);
        };
        for (const SmallAssetLine& small : report.smallAssets()) {
            addSmall(small);
        }
        // The total row goes through the same lambda, so its cells are formatted like the asset
        // rows.
        addSmall(SmallAssetTotals(report));
    }
    if (!report.leftOut().empty()) {
        AddCsvLine(out, {});
        AddCsvLine(out, {"中間ファイルに項目のない資産"});
        AddCsvLine(out, {"資産名", "理由"});
        for (const LeftOutAsset& asset : report.leftOut()) {
            AddCsvLine(out, {asset.name, asset.reason});
        }
    }
    if (!report.findings().empty()) {
        AddCsvLine(out, {});
        AddCsvLine(out, {"確認事項"});
        AddCsvLine(out, {std::string(FindingsNote())});
        std::vector<std::string> titles;
        for (int c = 0; c < kFindingColumnCount; ++c) {
            titles.emplace_back(FindingColumnTitle(static_cast<FindingColumn>(c)));
        }
        AddCsvLine(out, titles);
        for (const StoredFigureFinding& finding : report.findings()) {
            std::vector<std::string> fields;
            for (int c = 0; c < kFindingColumnCount; ++c) {
                fields.push_back(FindingCellText(finding, static_cast<FindingColumn>(c), false));
            }
            AddCsvLine(out, fields);
        }
    }
    // The text is assembled in UTF-8 and converted once at the end.
    return CsvFileBytes(out, utf8);
}

std::string ScheduleHtml(const ScheduleReport& report) {
    // Every text taken from the report is escaped; only the fixed markup goes in as it is.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n<title>"
        "減価償却費の計算 " +
        HtmlEscaped(report.header().tradeName) +
        "</title>\n<style>\nbody{font-family:\"IPAPGothic\",sans-serif;font-size:10pt}\n"
        "table{border-collapse:collapse}\nth,td{border:1px solid #444;padding:2px 4px}\n"
        "td.n{text-align:right}\ntr.total td{font-weight:bold}"
        "\n</style>\n</head>\n<body>\n";
    out += "<h1>減価償却費の計算（" + std::string(StatementFormName(report.form())) + "）</h1>\n";
    out += "<p>" + HtmlEscaped(report.header().tradeName) + "　" +
           HtmlEscaped(SchedulePeriodText(report)) + "</p>\n";
    // A problem recorded while the report was finished is shown in bold above the table.
    if (!report.problem().empty()) {
        out += "<p><strong>" + HtmlEscaped(report.problem()) + "</strong></p>\n";
    }
    out += "<table>\n<tr><th>項目番号</th>";
    for (int c = 0; c < kScheduleColumnCount; ++c) {
        // Column headings hold \n breaks, which become <br> after escaping.
        out += "<th>" + HtmlLines(ScheduleColumnHeading(static_cast<ScheduleColumn>(c))) + "</th>";
    }
    out += "<th>備考</th></tr>\n";
    // rowClass is spliced straight into the tag, so it must be empty or start with a space, as
    // both callers pass.
    const auto addLine = [&](const ScheduleLine& line, const char* rowClass) {
        out += std::string("<tr") + rowClass + "><td class=\"n\">" +
               HtmlEscaped(ScheduleItemNumberText(line)) + "</td>";
        for (int c = 0; c < kScheduleColumnCount; ++c) {
            const auto column = static_cast<ScheduleColumn>(c);
            // Numeric columns get class n, which the style sheet right-aligns.
            out += IsNumericColumn(column) ? "<td class=\"n\">" : "<td>";
            out += HtmlEscaped(ScheduleCellText(line, column, true)) + "</td>";
        }
        out += "<td>" + HtmlEscaped(ScheduleLineNote(line)) + "</td></tr>\n";
    };
    for (std::size_t i = 0; i < report.statementLineCount(); ++i) {
        addLine(report.statementLine(i), "");
    }
    // The totals row is bold through the total class.
    addLine(ScheduleTotalsLine(report), " class=\"total\"");
    out += "</table>\n";
    if (const std::string overflow = ScheduleOverflowNote(report); !overflow.empty()) {
        out += "<p>" + HtmlEscaped(overflow) + "</p>\n";
    }
    if (!report.smallAssets().empty()) {
        out += "<h2>少額減価償却資産の明細</h2>\n<table>\n<tr>";
        for (int c = 0; c < kSmallAssetColumnCount; ++c) {
            out += "<th>" + HtmlEscaped(SmallAssetColumnTitle(static_cast<SmallAssetColumn>(c))) +
                   "</th>";
        }
        out += "</tr>\n";
        const auto addSmall = [&out](const SmallAssetLine& small, const char* rowClass) {
            out += std::string("<tr") + rowClass + ">";
            for (int c = 0; c < kSmallAssetColumnCount; ++c) {
                const auto column = static_cast<SmallAssetColumn>(c);
                out += IsNumericColumn(column) ? "<td class=\"n\">" : "<td>";
                out += HtmlEscaped(SmallAssetCellText(small, column, true)) + "</td>";
            }
            out += "</tr>\n";
        };
        for (const SmallAssetLine& small : report.smallAssets()) {
            addSmall(small, "");
        }
        addSmall(SmallAssetTotals(report), " class=\"total\"");
        out += "</table>\n";
    }
    if (!report.leftOut().empty()) {
        out += "<h2>中間ファイルに項目のない資産</h2>\n<table>\n<tr><th>資産名</th><th>理由</th>"
               "</tr>\n";
        for (const LeftOutAsset& asset : report.leftOut()) {
            out += "<tr><td>" + HtmlEscaped(asset.name) + "</td><td>" + HtmlEscaped(asset.reason) +
                   "</td></tr>\n";
        }
        out += "</table>\n";
    }
    if (!report.findings().empty()) {
        out += "<h2>確認事項</h2>\n<table>\n<tr>";
        for (int c = 0; c < kFindingColumnCount; ++c) {
            out +=
                "<th>" + HtmlEscaped(FindingColumnTitle(static_cast<FindingColumn>(c))) + "</th>";
        }
        out += "</tr>\n";
        for (const StoredFigureFinding& finding : report.findings()) {
            out += "<tr>";
            for (int c = 0; c < kFindingColumnCount; ++c) {
                const auto column = static_cast<FindingColumn>(c);
                out += IsNumericColumn(column) ? "<td class=\"n\">" : "<td>";
                out += HtmlEscaped(FindingCellText(finding, column, true)) + "</td>";
            }
            out += "</tr>\n";
        }
        // Here the findings note follows the table, while the CSV puts it before the titles.
        out += "</table>\n<p>" + HtmlEscaped(FindingsNote()) + "</p>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

void WriteScheduleFile(const ScheduleReport& report, const std::string& path, bool utf8,
                       const SchedulePdfWriter& pdfWriter) {
    // CSV and HTML replace the target only once the whole text is written; the utf8 flag affects
    // CSV only.
    switch (ScheduleFileKindOf(path)) {
    case ScheduleFileKind::Csv:
        WriteFileAtomically(path, ScheduleCsv(report, utf8));
        return;
    case ScheduleFileKind::Html:
        WriteFileAtomically(path, ScheduleHtml(report));
        return;
    case ScheduleFileKind::Pdf:
        // An empty pdfWriter, the default, turns a .pdf name into an error.
        if (!pdfWriter) {
            throw std::invalid_argument("このプログラムでは PDF の償却明細は作成できません。");
        }
        pdfWriter(report, path);
        return;
    case ScheduleFileKind::Unknown:
        break;
    }
    // Unknown falls through to here.
    throw std::invalid_argument("償却明細のファイル名の拡張子は .csv、.html または .pdf "
                                "にしてください。");
}

} // namespace verda
