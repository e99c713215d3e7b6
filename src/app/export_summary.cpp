/*
 * Builds the text of the wizard's closing summary and checks the output file path entered by the
 * user. Dates go through a fixed-size snprintf helper, in the Japanese era when requested and the
 * era table knows the date. OutputFileProblem makes its text checks first and inspects the file
 * system only for absolute paths, returning the warning text or an empty string when the path
 * passes.
 */
#include "app/export_summary.h"

#include "data/era_table.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace verda {

namespace {

std::string Format(const char* pattern, auto... values) {
    // Output longer than the 127 bytes the buffer can hold is cut off by snprintf.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

} // namespace

std::string SummaryDateText(Date date, bool showsJapaneseEra, const EraTable& eras) {
    if (showsJapaneseEra) {
        const EraDate w = eras.toEraDate(date);
        // An empty era name means the table gave no era for the date, and the Gregorian form below
        // is used instead.
        if (!w.name.empty()) {
            return w.name + Format(" %2d年%2d月%2d日", w.year, w.month, w.day);
        }
    }
    return Format("%4d年%2d月%2d日", date.year(), date.month(), date.day());
}

std::vector<std::string> BuildSummaryLines(const SummaryFacts& facts, const EraTable& eras) {
    std::vector<std::string> lines;
    lines.emplace_back("【連動元情報】");
    lines.push_back(" 会社名        : " + facts.clientName);
    if (facts.fiscalYear > 0) {
        lines.push_back(Format(" 会計年度      : %d 期", facts.fiscalYear));
    } else {
        lines.emplace_back(" 会計年度      : - 期");
    }
    lines.push_back(
        " 会計期間      : " + SummaryDateText(facts.periodStart, facts.showsJapaneseEra, eras) +
        " ～ " + SummaryDateText(facts.periodEnd, facts.showsJapaneseEra, eras));
    if (facts.outputPath) {
        lines.emplace_back();
        lines.emplace_back("【中間ﾌｧｲﾙ】");
        lines.push_back(" " + *facts.outputPath);
    }
    return lines;
}

std::string ResolveOutputPath(std::string_view text, std::string_view documentsFolder) {
    // e.g. "out.csv" has no folder part and becomes the documents folder joined with "out.csv",
    // while "sub/out.csv" is returned unchanged.
    if (ParentFolder(text).empty()) {
        return JoinPath(documentsFolder, text);
    }
    return std::string(text);
}

namespace {

bool DirectlyInRoot(std::string_view path, std::string_view systemDrive) {
    const std::string folder = ParentFolder(path);
    // Both sides get a trailing separator before the exact text comparison, so with system drive
    // "/" the path "/out.csv" matches while "/tmp/out.csv" does not.
    return !folder.empty() && WithTrailingSeparator(folder) == WithTrailingSeparator(systemDrive);
}

/// "<what to name>してから[次へ]をｸﾘｯｸしてください。" in the wizard, the plain
/// request where there is no [次へ] to click.
std::string Request(std::string_view what, const OutputFileWording& wording) {
    return std::string(what) +
           (wording.wizard ? "してから[次へ]をｸﾘｯｸしてください。\r" : "してください。\r");
}

std::string RootProblem(std::string_view systemDrive, const OutputFileWording& wording) {
    return "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(" + std::string(systemDrive) + ")直下に" +
           (wording.wizard ? "ﾌｧｲﾙ" : std::string(wording.file)) + "は指定できません。\r" +
           Request("別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定", wording);
}

} // namespace

std::string OutputFileProblem(std::string_view text, std::string_view systemDrive,
                              const OutputFileWording& wording) {
    const std::string file(wording.file);
    // A text ending in a separator has no file name part and counts as unspecified.
    if (text.empty() || FileNamePart(text).empty()) {
        return file + "が指定されていません。\r" + Request("指定", wording);
    }
    if (DirectlyInRoot(text, systemDrive)) {
        return RootProblem(systemDrive, wording);
    }
    const std::filesystem::path path{std::string(text)};
    if (!path.is_absolute()) {
        // A relative path is not looked up; it passes once the text checks are done.
        return {};
    }
    struct stat st {};
    const bool isLink = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // A path that does not exist goes on to the resolved root check, since the file may yet be
    // created; only a symbolic link whose target is missing is refused here.
    if (::stat(path.c_str(), &st) != 0) {
        if (isLink && errno == ENOENT) {
            return file + "のﾘﾝｸ先が存在しません。\r" + Request("別のﾌｧｲﾙを指定", wording);
        }
    } else if (S_ISDIR(st.st_mode)) {
        return file + "にﾌｫﾙﾀﾞが指定されています。\r" + Request("ﾌｧｲﾙを指定", wording);
    } else if (!S_ISREG(st.st_mode)) {
        return file + "にﾃﾞﾊﾞｲｽ、ﾊﾟｲﾌﾟまたはｿｹｯﾄは指定できません。\r" +
               Request("通常のﾌｧｲﾙを指定", wording);
    }
    // The file lands where the links lead: the root check holds there too.
    std::error_code ec;
    // Errors from resolving are ignored, and the path then passes.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec && DirectlyInRoot(resolved.string(), systemDrive)) {
        return RootProblem(systemDrive, wording);
    }
    return {};
}

} // namespace verda
