/*
 * Formats the data-set facts shown on the wizard's data page. It builds short dates in Gregorian
 * or Japanese-era form, a period as two such dates, and the key-and-value lines from the
 * accounting-information record.
 */
#include "wizard/data_info_lines.h"

#include <cstdio>

namespace verda {

std::string FormatShortDate(Date date, bool warekiDisplay, const GengoTable& gengo) {
    if (!warekiDisplay) {
        return date.toSlashText();
    }
    const TWarekiRec wareki = gengo.toWareki(date);
    char numbers[32];
    // %.2d pads to at least two digits: era year 5, month 4, day 1 gives " 05/04/01". The leading
    // blank separates the numbers from the era name.
    std::snprintf(numbers, sizeof numbers, " %.2d/%.2d/%.2d", wareki.year, wareki.month,
                  wareki.day);
    return wareki.name + numbers;
}

std::string FormatPeriod(Date start, Date end, bool warekiDisplay, const GengoTable& gengo) {
    return FormatShortDate(start, warekiDisplay, gengo) + " ～ " +
           FormatShortDate(end, warekiDisplay, gengo);
}

std::vector<std::pair<std::string, std::string>>
DataInfoLines(const TACCINF& accInf, bool warekiDisplay, const GengoTable& gengo) {
    std::vector<std::pair<std::string, std::string>> lines;
    if (accInf.codeTypeName.empty()) {
        lines.emplace_back("データ区分", accInf.dataTypeName);
    } else {
        // Both names are joined only when the code type name is non-empty, so no dangling
        // separator appears.
        lines.emplace_back("データ区分", accInf.dataTypeName + "／" + accInf.codeTypeName);
    }
    if (accInf.dataType == 1) {
        lines.emplace_back("会社名", accInf.shougou);
    } else if (accInf.dataType == 2) {
        lines.emplace_back("データ名", accInf.shougou);
    }
    // The fiscal-year number gets the 期 suffix; 12 gives "12期".
    lines.emplace_back("会計年度", std::to_string(accInf.nendo) + "期");
    lines.emplace_back("会計期間", FormatPeriod(accInf.kishu, accInf.kimatu, warekiDisplay, gengo));
    return lines;
}

} // namespace verda
