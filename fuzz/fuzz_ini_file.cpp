// Feeds arbitrary bytes to the initialisation-file reader and writer: reading
// never crashes, and what a write produces reads back with the written value
// and every section still there.

#include "platform/ini_file.h"
#include "platform/sjis.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    verda::IniFile ini = verda::IniFile::FromContent("fuzz.ini", bytes);
    const auto sections = ini.sections();
    for (const auto& section : sections) {
        for (const auto& key : ini.readSection(section)) {
            (void)ini.readString(section, key, "x");
            (void)ini.readInteger(section, key, 120);
        }
        (void)ini.readSectionValues(section);
    }
    try {
        ini.writeString("FUZZ", "KEY", "値");
    } catch (const verda::IniFileError&) {
        return 0;
    }
    const verda::IniFile again = verda::IniFile::FromContent("fuzz.ini", ini.content());
    if (again.readString("fuzz", "key") != "値") {
        std::abort();
    }
    for (const auto& section : sections) {
        if (!again.sectionExists(section)) {
            std::abort();
        }
    }
    if (!sections.empty()) {
        ini.eraseSection(sections.front());
        if (ini.sectionExists(sections.front())) {
            std::abort();
        }
    }
    return 0;
}
