/*
 * Reads and writes one flag of the series settings file. Both functions turn an empty folder or
 * any exception into off or false, so no failure escapes.
 */
#include "app/shared_auto_setting.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

#include <exception>

namespace verda {

namespace {

constexpr const char* kFile = "Verda.ini";
constexpr const char* kSection = "DATASENTAKU";
constexpr const char* kKey = "KYOYUAUTO";

} // namespace

bool ReadSharedAutoTransfer(const std::string& iniFolder) {
    if (iniFolder.empty()) {
        return false;
    }
    try {
        const IniFile ini(JoinPath(iniFolder, kFile));
        // Only a stored 1 means on; 0, 2 or a missing key all read as off.
        return ini.readInteger(kSection, kKey, 0) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteSharedAutoTransfer(const std::string& iniFolder, bool on) {
    if (iniFolder.empty()) {
        return false;
    }
    try {
        IniFile ini(JoinPath(iniFolder, kFile));
        ini.writeInteger(kSection, kKey, on ? 1 : 0);
        // Flushing inside the try means a failed write returns false instead of true.
        ini.flush();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace verda
