/*
 * Turns a period's start and end dates into one display text, either Gregorian slash dates or era
 * dates looked up in the EraTable.
 */
#include "datalist/period_text.h"

#include "data/era_table.h"

#include <cstdio>

namespace verda {

std::string FormatPeriod(Date start, Date end, const EraTable& eras, bool japaneseEra) {
    auto one = [&](Date date) {
        if (!japaneseEra) {
            return date.toSlashText();
        }
        const EraDate w = eras.toEraDate(date);
        char buffer[64];
        // Each part is padded to two digits after a space: era year 5, month 4, day 1 gives the
        // era name followed by " 05/04/01".
        std::snprintf(buffer, sizeof buffer, " %.2d/%.2d/%.2d", w.year, w.month, w.day);
        return w.name + buffer;
    };
    return one(start) + " ～ " + one(end);
}

} // namespace verda
