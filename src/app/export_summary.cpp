#include "app/export_summary.h"

#include "data/era_table.h"
#include "platform/paths.h"

#include <cstdio>

namespace verda {

namespace {

std::string Format(const char* pattern, auto... values) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

} // namespace

std::string SummaryDateText(Date date, bool showsJapaneseEra, const EraTable& eras) {
    if (showsJapaneseEra) {
        const EraDate w = eras.ToEraDate(date);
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
    if (ParentFolder(text).empty()) {
        return JoinPath(documentsFolder, text);
    }
    return std::string(text);
}

std::string OutputFileProblem(std::string_view text, std::string_view systemDrive) {
    if (text.empty() || FileNamePart(text).empty()) {
        return "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r";
    }
    const std::string folder = ParentFolder(text);
    if (!folder.empty() && WithTrailingSeparator(folder) == WithTrailingSeparator(systemDrive)) {
        return "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(" + std::string(systemDrive) +
               ")直下にﾌｧｲﾙは指定できません。\r"
               "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r";
    }
    return {};
}

} // namespace verda
