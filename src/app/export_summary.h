#pragma once

#include "common/date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

class EraTable;

/// What the summary of the last wizard page shows.
struct SummaryFacts {
    /// The data set's trade name (the exporter's client name).
    std::string clientName;
    std::int32_t fiscalYear = 0;
    Date periodStart;
    Date periodEnd;
    /// The operator shows dates in the Japanese era.
    bool showsJapaneseEra = false;
    /// The output path; nothing when the host application started the
    /// program (no output block then).
    std::optional<std::string> outputPath;
};

/// The summary lines, in order: "【連動元情報】", " 会社名        : ...",
/// " 会計年度      : %d 期" (a hyphen for a year of 0 or below),
/// " 会計期間      : start ～ end" with each date as "%4d年%2d月%2d日", or in
/// the era as "%s %2d年%2d月%2d日" (era name and year from eras); then, with
/// an output path, an empty line, "【中間ﾌｧｲﾙ】" and " " + the path.
std::vector<std::string> BuildSummaryLines(const SummaryFacts& facts, const EraTable& eras);

/// A date of the summary: "%4d年%2d月%2d日", or "%s %2d年%2d月%2d日" in the era.
std::string SummaryDateText(Date date, bool showsJapaneseEra, const EraTable& eras);

/// The output path of the text in the output field: a bare file name goes
/// into the documents folder, anything with a folder part stays as it is.
std::string ResolveOutputPath(std::string_view text, std::string_view documentsFolder);

/// The check made when the output page is left: the warning to show, or
/// empty when the path passes. Refused are an empty text or one naming a
/// folder ("中間ﾌｧｲﾙが指定されていません。..."), and a file directly in the
/// root of the system drive ("ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(%s)直下にﾌｧｲﾙは指定できません。...",
/// compared as exact text). An absolute path is also looked up: a folder,
/// a device node, FIFO or socket and a dangling symbolic link are refused,
/// and the root check is made again on the path with its links resolved.
/// Neither the folder's existence nor write access is tested.
///
/// The wording names the file checked ("中間ﾌｧｲﾙ" unless told) and asks the
/// person to click [次へ] only in the wizard; the batch program's messages
/// end with the plain request, and its root message names the file
/// ("ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(%s)直下に連動結果の一覧は指定できません。").
struct OutputFileWording {
    std::string_view file = "中間ﾌｧｲﾙ";
    bool wizard = true;
};
std::string OutputFileProblem(std::string_view text, std::string_view systemDrive,
                              const OutputFileWording& wording = {});

} // namespace verda
