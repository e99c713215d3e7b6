#pragma once

#include "common/date.h"

#include <string>

namespace verda {

class EraTable;

/// "%s ～ %s" of a period's start and end, each "yyyy/mm/dd", or in the
/// Japanese-era display "%s %.2d/%.2d/%.2d" (era name, era year, month, day).
std::string FormatPeriod(Date start, Date end, const EraTable& eras, bool japaneseEra);

} // namespace verda
