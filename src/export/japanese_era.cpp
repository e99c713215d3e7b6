#include "export/japanese_era.h"

namespace verda {

std::optional<JapaneseEraYear> ToJapaneseEra(Date date) {
    struct Era {
        const char* name;
        int year;
        int month;
        int day;
    };
    // Newest first: the first era that began on or before the date is its era.
    static constexpr Era kEras[] = {
        {"令和", 2019, 5, 1},  {"平成", 1989, 1, 8}, {"昭和", 1926, 12, 25},
        {"大正", 1912, 7, 30}, {"明治", 1868, 1, 1},
    };
    if (date.isNull()) {
        return std::nullopt;
    }
    for (const Era& era : kEras) {
        if (date >= Date::ymd(era.year, era.month, era.day)) {
            return JapaneseEraYear{era.name, date.year() - era.year + 1};
        }
    }
    return std::nullopt;
}

} // namespace verda
