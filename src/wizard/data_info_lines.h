#pragma once

#include "data/gengo_table.h"
#include "data/tacc_inf.h"

#include <string>
#include <utility>
#include <vector>

namespace verda {

/// "yyyy/mm/dd" in Gregorian display, "<era> yy/mm/dd" (era year, month and
/// day with two digits) in Japanese-era display.
std::string FormatShortDate(Date date, bool warekiDisplay, const GengoTable& gengo);

/// "<start> ～ <end>" with FormatShortDate.
std::string FormatPeriod(Date start, Date end, bool warekiDisplay, const GengoTable& gengo);

/// The facts of the chosen data set shown on the data page, as key and value:
/// "データ区分" (data type name, "／" and the code type name when there is
/// one), "会社名" for data type 1 or "データ名" for data type 2 with the trade
/// name (no line for other types), "会計年度" ("<n>期") and "会計期間".
std::vector<std::pair<std::string, std::string>>
DataInfoLines(const TACCINF& accInf, bool warekiDisplay, const GengoTable& gengo);

} // namespace verda
