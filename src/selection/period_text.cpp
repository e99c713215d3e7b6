#include "selection/period_text.h"

#include "data/gengo_table.h"

#include <cstdio>

namespace verda {

// Joins start and end with " ～ ", each date as slash text or as the GengoTable's name plus
// two-digit fields, e.g. year 5, month 4, day 1 gives name + " 05/04/01".
std::string FormatPeriod(Date start, Date end, const GengoTable& gengo, bool wareki) {
    auto one = [&](Date date) {
        if (!wareki) {
            return date.toSlashText();
        }
        const TWarekiRec w = gengo.toWareki(date);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %.2d/%.2d/%.2d", w.year, w.month, w.day);
        return w.name + buffer;
    };
    return one(start) + " ～ " + one(end);
}

} // namespace verda
