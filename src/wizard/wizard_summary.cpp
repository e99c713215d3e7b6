/*
 * Turns the summary facts into the text lines of the wizard's summary page, formatting both period
 * dates in western or Japanese-era form through the era table.
 */
#include "wizard/wizard_summary.h"

#include <cstdio>

namespace verda {

// In era display the era table converts the date and the era name goes in front of text that
// starts with a space; "%2d" pads a one-digit value with a space, so month 4 gives " 4月".
std::string FormatSummaryDate(Date date, bool warekiDisplay, const GengoTable& gengo) {
    char text[64];
    if (warekiDisplay) {
        const TWarekiRec wareki = gengo.toWareki(date);
        std::snprintf(text, sizeof text, " %2d年%2d月%2d日", wareki.year, wareki.month, wareki.day);
        return wareki.name + text;
    }
    std::snprintf(text, sizeof text, "%4d年%2d月%2d日", date.year(), date.month(), date.day());
    return text;
}

std::vector<std::string> BuildSummaryLines(const SummaryFacts& facts, const GengoTable& gengo) {
    std::vector<std::string> lines;
    lines.emplace_back("【連動元情報】");
    lines.push_back(" 会社名        : " + facts.clientName);
    // A fiscal year of 0 or below shows as "- 期"; 12 shows as "12 期".
    if (facts.fiscalYear > 0) {
        lines.push_back(" 会計年度      : " + std::to_string(facts.fiscalYear) + " 期");
    } else {
        lines.emplace_back(" 会計年度      : - 期");
    }
    lines.push_back(
        " 会計期間      : " + FormatSummaryDate(facts.periodStart, facts.warekiDisplay, gengo) +
        " ～ " + FormatSummaryDate(facts.periodEnd, facts.warekiDisplay, gengo));
    // The empty line separates the output block from the source block and appears only with it.
    if (facts.outputPath) {
        lines.emplace_back();
        lines.emplace_back("【中間ﾌｧｲﾙ】");
        lines.push_back(" " + *facts.outputPath);
    }
    return lines;
}

} // namespace verda
