/*
 * Turns the outcomes of a batch run into text: result words, data set numbers, file-name stems, a
 * column-aligned summary table and CSV. Widths are measured by DisplayWidth over UTF-8 bytes, and
 * CharacterLength keeps cutting and measuring on whole characters even in broken input. TotalsOf
 * feeds the totals of both the table and the CSV, so both count only written data sets that carry
 * figures.
 */
#include "cli/batch_report.h"

#include "common/text_number.h"
#include "common/utf8.h"
#include "export/schedule_files.h"

#include <algorithm>
#include <cstdio>

namespace verda {

namespace {

constexpr std::size_t kMaxStemBytes = 200;

/// Length of the UTF-8 character at pos; 1 for a byte that starts no
/// complete character.
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
    // A lead whose sequence would run past the end, or whose following bytes are not all
    // continuation bytes (10xxxxxx), counts as one stray byte, so callers always advance and never
    // read past the text.
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[pos]));
    if (pos + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

/// The text padded with blanks to `width` columns, on the left for numbers.
std::string Padded(const std::string& text, int width, bool right) {
    // "資産数" is 6 columns, so padded to 8 for a number it gets two leading blanks; text already as
    // wide or wider comes back uncut.
    const int missing = width - DisplayWidth(text);
    if (missing <= 0) {
        return text;
    }
    const std::string blanks(static_cast<std::size_t>(missing), ' ');
    return right ? blanks + text : text + blanks;
}

std::string Label(const DataSetOutcome& outcome) {
    return DataSetNumberText(outcome.rec, outcome.rowNo) + " " + outcome.name;
}

struct Totals {
    int written = 0;
    std::int64_t assets = 0;
    std::int64_t items = 0;
    std::int64_t expense = 0;
    std::int64_t findings = 0;
};

// Written and WrittenWithFindings both count, but only when hasFigures is set; other results add
// nothing.
Totals TotalsOf(const std::vector<DataSetOutcome>& outcomes) {
    Totals totals;
    for (const DataSetOutcome& outcome : outcomes) {
        if (IsWritten(outcome.result) && outcome.hasFigures) {
            ++totals.written;
            totals.assets += outcome.assetCount;
            totals.items += outcome.itemCount;
            totals.expense += outcome.expenseTotal;
            totals.findings += outcome.findingCount;
        }
    }
    return totals;
}

} // namespace

std::string_view DataSetResultText(DataSetResult result) {
    switch (result) {
    case DataSetResult::Written:
        return "作成";
    case DataSetResult::Notice:
    case DataSetResult::WrittenWithFindings:
        return "注意";
    case DataSetResult::Refused:
        return "拒否";
    case DataSetResult::Failed:
        return "失敗";
    case DataSetResult::NotProcessed:
        return "未処理";
    }
    return "未処理";
}

bool IsWritten(DataSetResult result) {
    switch (result) {
    case DataSetResult::Written:
    case DataSetResult::WrittenWithFindings:
        return true;
    case DataSetResult::Notice:
    case DataSetResult::Refused:
    case DataSetResult::Failed:
    case DataSetResult::NotProcessed:
        return false;
    }
    return false;
}

std::string DataSetNumberText(std::int32_t rec, std::int32_t rowNo) {
    char text[32];
    // %04d pads the list number to four digits: rec 7 and rowNo 1 give "0007-1", rowNo 0 or below
    // gives "0007", and a longer number keeps all its digits.
    if (rowNo > 0) {
        std::snprintf(text, sizeof text, "%04d-%d", static_cast<int>(rec), static_cast<int>(rowNo));
    } else {
        std::snprintf(text, sizeof text, "%04d", static_cast<int>(rec));
    }
    return text;
}

std::string DataSetFileStem(std::int32_t rec, std::int32_t rowNo, std::string_view name) {
    std::string stem = DataSetNumberText(rec, rowNo);
    std::string safe;
    for (std::size_t pos = 0; pos < name.size();) {
        const auto lead = static_cast<unsigned char>(name[pos]);
        const std::size_t length = CharacterLength(name, pos);
        // Number, "_" and name stay within 200 bytes, checked before each whole character:
        // "0007-1" leaves 193 bytes for the name.
        if (stem.size() + 1 + safe.size() + length > kMaxStemBytes) {
            break;
        }
        // Single bytes that are control characters or forbidden in Windows names become "_" one
        // for one.
        if (length == 1 &&
            (lead < 0x20 || lead == 0x7F ||
             std::string_view("\\/:*?\"<>|").find(name[pos]) != std::string_view::npos)) {
            safe += '_';
        } else if ((length == 1 && lead >= 0x80) || name.substr(pos, length) == "\uFFFD") {
            // A stray byte of a broken sequence, or the mark of a byte the
            // database gave without a code page 932 meaning.
            safe += '_';
        } else {
            safe.append(name.substr(pos, length));
        }
        pos += length;
    }
    // Windows drops trailing blanks and dots of a name; so do we, and the
    // ideographic space goes with them.
    for (;;) {
        if (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) {
            safe.pop_back();
        } else if (safe.size() >= 3 && safe.compare(safe.size() - 3, 3, "\u3000") == 0) {
            safe.resize(safe.size() - 3);
        } else {
            break;
        }
    }
    // Only ASCII blanks are trimmed at the front; leading dots stay.
    while (!safe.empty() && safe.front() == ' ') {
        safe.erase(0, 1);
    }
    // A name left empty gives just the number, with no "_".
    return safe.empty() ? stem : stem + "_" + safe;
}

int DisplayWidth(std::string_view utf8) {
    int width = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const std::size_t length = CharacterLength(utf8, pos);
        // Widths by sequence length: a single or stray byte 1, a two-byte character 1, three bytes
        // 2 except half-width katakana 1, four bytes 2; "ｱ" is 1 and "資" is 2.
        if (length == 1) {
            width += 1;
        } else if (length == 3) {
            // Half-width katakana U+FF61..U+FF9F: EF BD A1..EF BE 9F.
            const auto b1 = static_cast<unsigned char>(utf8[pos + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[pos + 2]);
            const bool halfWidth =
                lead == 0xEF && ((b1 == 0xBD && b2 >= 0xA1) || (b1 == 0xBE && b2 <= 0x9F));
            width += halfWidth ? 1 : 2;
        } else {
            width += length == 2 ? 1 : 2;
        }
        pos += length;
    }
    return width;
}

std::vector<std::string> BatchSummaryLines(const std::vector<DataSetOutcome>& outcomes) {
    const Totals totals = TotalsOf(outcomes);
    // With 2 of 3 data sets written this reads "計 (2 / 3 件作成)"; the second count takes every
    // outcome, whatever its result.
    const std::string totalsLabel = "計 (" + std::to_string(totals.written) + " / " +
                                    std::to_string(outcomes.size()) + " 件作成)";
    // The totals line's label is as wide as the widest, so that its figures
    // stand under the data sets' figures.
    int labelWidth = std::max(DisplayWidth("データ"), DisplayWidth(totalsLabel));
    for (const DataSetOutcome& outcome : outcomes) {
        labelWidth = std::max(labelWidth, DisplayWidth(Label(outcome)));
    }
    const auto line = [&](const std::string& label, const std::string& result,
                          const std::string& assets, const std::string& items,
                          const std::string& expense, const std::string& findings,
                          const std::string& reason) {
        // Each row is one leading blank, the label padded to the widest, then result 6, counts 8,
        // amount 16 and findings 8 columns with numbers right-aligned and two blanks between; the
        // reason goes last, unpadded, only when present.
        std::string text = " " + Padded(label, labelWidth, false) + "  " +
                           Padded(result, 6, false) + "  " + Padded(assets, 8, true) + "  " +
                           Padded(items, 8, true) + "  " + Padded(expense, 16, true) + "  " +
                           Padded(findings, 8, true);
        if (!reason.empty()) {
            text += "  " + reason;
        }
        return text;
    };
    std::vector<std::string> lines;
    lines.push_back("【連動結果】");
    lines.push_back(
        line("データ", "結果", "資産数", "項目数", "必要経費算入額", "確認事項", "理由"));
    for (const DataSetOutcome& outcome : outcomes) {
        const bool figures = outcome.hasFigures;
        // Without figures every number column shows "-"; otherwise the amount carries " 円".
        lines.push_back(line(Label(outcome), std::string(DataSetResultText(outcome.result)),
                             figures ? GroupedNumber(outcome.assetCount) : "-",
                             figures ? GroupedNumber(outcome.itemCount) : "-",
                             figures ? GroupedNumber(outcome.expenseTotal) + " 円" : "-",
                             figures ? GroupedNumber(outcome.findingCount) : "-", outcome.reason));
    }
    lines.push_back(line(totalsLabel, "", GroupedNumber(totals.assets), GroupedNumber(totals.items),
                         GroupedNumber(totals.expense) + " 円", GroupedNumber(totals.findings),
                         ""));
    return lines;
}

std::string BatchReportCsvText(const std::vector<DataSetOutcome>& outcomes) {
    std::string text;
    AddCsvLine(text, {"番号", "データ", "結果", "理由", "資産数", "項目数", "必要経費算入額",
                      "確認事項", "中間ファイル"});
    for (const DataSetOutcome& outcome : outcomes) {
        const bool figures = outcome.hasFigures;
        // Unlike the table, figures are plain digits without grouping and empty rather than "-";
        // the file is filled only for written results.
        AddCsvLine(text, {DataSetNumberText(outcome.rec, outcome.rowNo), outcome.name,
                          std::string(DataSetResultText(outcome.result)), outcome.reason,
                          figures ? std::to_string(outcome.assetCount) : "",
                          figures ? std::to_string(outcome.itemCount) : "",
                          figures ? std::to_string(outcome.expenseTotal) : "",
                          figures ? std::to_string(outcome.findingCount) : "",
                          IsWritten(outcome.result) ? outcome.file : ""});
    }
    const Totals totals = TotalsOf(outcomes);
    AddCsvLine(text, {"計", std::to_string(totals.written) + "件作成", "", "",
                      std::to_string(totals.assets), std::to_string(totals.items),
                      std::to_string(totals.expense), std::to_string(totals.findings), ""});
    return text;
}

} // namespace verda
