/*
 * Provides the built-in era table, newest first, and converts a Gregorian date by walking that
 * table until an era begins on or before the date.
 */
#include "data/era_table.h"

namespace verda {

EraTable EraTable::builtIn() {
    auto era = [](const char* name, const char* sign, int y, int m, int d) {
        // The offset is the start's own year, so the era's first year computes to 1: 2019 - 2019 +
        // 1.
        return EraRow{name, sign, Date::ymd(y, m, d), y};
    };
    return EraTable({
        era("令和", "R", 2019, 5, 1),
        era("平成", "H", 1989, 1, 8),
        era("昭和", "S", 1926, 12, 25),
        era("大正", "T", 1912, 7, 30),
        era("明治", "M", 1868, 9, 8),
    });
}

EraDate EraTable::toEraDate(Date date) const {
    EraDate result;
    result.year = date.year();
    result.month = date.month();
    result.day = date.day();
    if (date.days() <= 0) {
        return result;
    }
    const int gregorianYear = result.year;
    for (const auto& era : eras_) {
        result.name = era.name;
        result.sign = era.sign;
        result.year = gregorianYear - era.yearOffset + 1;
        if (era.start <= date) {
            break;
        }
    }
    return result;
}

} // namespace verda
