/*
 * Turns dotted version texts into comparable numbers: up to three items, each read as an integer
 * (0 when unreadable), printed as two-digit fields and read back.
 */
#include "common/version_check.h"

#include "common/text_number.h"
#include "common/text_splitter.h"

#include <cstdio>
#include <string>

namespace verda {

std::int32_t VersionNumber(std::string_view version) {
    TextSplitter items('.');
    items.split(version);
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t revision = 0;
    switch (items.count()) {
    case 3:
        revision = StrToIntDef(items.item(2), 0);
        [[fallthrough]];
    case 2:
        minor = StrToIntDef(items.item(1), 0);
        [[fallthrough]];
    case 1:
        major = StrToIntDef(items.item(0), 0);
        break;
    default:
        break;
    }
    // %.2d pads each field to at least two digits: 9, 1, 2 print "090102", read as 90102; a field
    // above 99 prints more digits.
    char text[48];
    std::snprintf(text, sizeof text, "%.2d%.2d%.2d", major, minor, revision);
    return StrToIntDef(text, 0);
}

bool CheckVersion(std::string_view installed, std::string_view required) {
    const std::int32_t have = VersionNumber(installed);
    return have > 0 && have >= VersionNumber(required);
}

} // namespace verda
