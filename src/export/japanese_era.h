#pragma once

#include "common/date.h"

#include <optional>
#include <string>

namespace verda {

/// A date in the Japanese calendar: era name (明治 … 令和) and the year of
/// the era, the first year being 1.
struct JapaneseEraYear {
    std::string eraName;
    int year = 0;
};

/// The era of a date by the era starts of the Windows Japanese calendar
/// (明治 1868-01-01, 大正 1912-07-30, 昭和 1926-12-25, 平成 1989-01-08,
/// 令和 2019-05-01). Nothing for a null date or a date before 明治.
std::optional<JapaneseEraYear> ToJapaneseEra(Date date);

} // namespace verda
