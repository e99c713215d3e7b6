#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// How one data set of a run over the whole data list ended.
enum class DataSetResult : std::int32_t {
    /// The intermediate file was written.
    Written = 0,
    /// The export ended with a notice; no file.
    Notice = 1,
    /// Refused by the checks of the data selection and the opening.
    Refused = 2,
    /// The export failed (or the data set could not be released).
    Failed = 3,
    /// Not reached: the run was stopped before it.
    NotProcessed = 4,
    /// The intermediate file was written, and the check of the stored
    /// figures found something to look at (確認事項).
    WrittenWithFindings = 5,
};

/// "作成", "注意" (a notice, or a file written with findings), "拒否",
/// "失敗", "未処理".
std::string_view DataSetResultText(DataSetResult result);

/// Written and WrittenWithFindings: the data set's file was written.
bool IsWritten(DataSetResult result);

/// One data set of the run and what came of it.
struct DataSetOutcome {
    /// Data list number; for a member the parent's.
    std::int32_t rec = 0;
    /// Member number; 0 for top rows.
    std::int32_t rowNo = 0;
    /// Data list name.
    std::string name;
    DataSetResult result = DataSetResult::NotProcessed;
    /// Why it was not written: one line; empty when written.
    std::string reason;
    /// The intermediate file (written or meant).
    std::string file;
    /// The figures below come from the written file's run.
    bool hasFigures = false;
    /// Register rows computed.
    std::int64_t assetCount = 0;
    /// Items in the file.
    int itemCount = 0;
    /// The file's amounts included in necessary expenses, whole yen.
    std::int64_t expenseTotal = 0;
    /// Findings of the check of the stored figures (確認事項).
    std::int64_t findingCount = 0;
};

/// The data list number as the files name it: "0001", a member "0007-1".
std::string DataSetNumberText(std::int32_t rec, std::int32_t rowNo);

/// The file name (without extension) of a data set: its number, "_" and the
/// data list name, readable as it is. Characters that file names cannot hold
/// on this system or on a Windows share ("\ / : * ? " < > |" and control
/// characters) become "_"; trailing blanks and dots are left out; the name is
/// cut at a character boundary to at most 200 bytes.
std::string DataSetFileStem(std::int32_t rec, std::int32_t rowNo, std::string_view name);

/// Columns a UTF-8 text takes on a terminal: ASCII and half-width katakana
/// one, every other character two.
int DisplayWidth(std::string_view utf8);

/// The summary table of the run, one text per line: a heading, one line per
/// data set (number and name, result, asset count, item count, the amount
/// included in expenses, the count of findings, reason) and a totals line
/// over the written files.
std::vector<std::string> BatchSummaryLines(const std::vector<DataSetOutcome>& outcomes);

/// The report as CSV text (UTF-8, CRLF): the heading row "番号", "データ",
/// "結果", "理由", "資産数", "項目数", "必要経費算入額", "確認事項", "中間ファイル", one row
/// per data set (the figures empty where no file was written), and a totals
/// row "計" over the written files.
std::string BatchReportCsvText(const std::vector<DataSetOutcome>& outcomes);

} // namespace verda
