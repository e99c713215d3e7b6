#pragma once

#include "common/date.h"
#include "data/gengo_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verda {

/// What the summary page lists: the linkage conditions handed to the
/// exporter and, when the wizard has an output-file page, the output path.
struct SummaryFacts {
    std::string clientName;
    std::int32_t fiscalYear = 0;
    Date periodStart;
    Date periodEnd;
    bool warekiDisplay = false;
    /// Absent when the host started the wizard (no "【中間ﾌｧｲﾙ】" block).
    std::optional<std::string> outputPath;
};

/// A date as "yyyy年 m月 d日" ("%4d年%2d月%2d日"), or with the full era name
/// "<era> yy年 m月 d日" ("%s %2d年%2d月%2d日") in Japanese-era display.
std::string FormatSummaryDate(Date date, bool warekiDisplay, const GengoTable& gengo);

/// The lines of the summary: "【連動元情報】", the client name, the fiscal
/// year (a hyphen when it is not above 0), the period, then an empty line,
/// "【中間ﾌｧｲﾙ】" and the output path when there is one.
std::vector<std::string> BuildSummaryLines(const SummaryFacts& facts, const GengoTable& gengo);

} // namespace verda
