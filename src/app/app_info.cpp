/*
 * Loads the application information file that sits beside the program and turns it into framework
 * settings. LoadAppInfo builds the path, reads "OEM" first and only then the remaining keys
 * through ReadRest, all into a local record, so the caller's record changes only on a full read or
 * on the empty-OEM reset. ApplyAppInfo copies the fields the framework needs, derives the OEM flag
 * and expands the initial data file pattern once per data kind through FormatDataFileName.
 */
#include "app/app_info.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

#include <exception>

namespace verda {
namespace {

constexpr const char* kAppInfoFile = "AppInfo.ini";
// Default for "DataListCnt" when readInteger finds no usable value; the other integer keys default
// to 0.
constexpr std::int32_t kDataListCntFallback = 120;

/// Reads every key but "OEM", in the order the accounting system's tools
/// read them: "WebTenkeiServer" right after "VerTest", although it is the
/// last field of the record.
void ReadRest(const IniFile& ini, ApplicationInfo& r) {
    // Every text key shares the empty default, so an absent key or section yields an empty string
    // rather than a failure.
    const auto text = [&ini](const char* section, const char* key) {
        return ini.readString(section, key, "");
    };
    r.since = text("Application", "Since");
    r.regKey = text("Application", "RegKey");
    r.ulm = text("Application", "Ulm");
    r.ulmAlias = text("Application", "UlmAlias");
    r.verMajorDiff = ini.readInteger("Application", "VerMajorDiff", 0);
    r.verMinorDiff = ini.readInteger("Application", "VerMinorDiff", 0);
    r.verRevDiff = ini.readInteger("Application", "VerRevDiff", 0);
    r.verTest = text("Application", "VerTest");
    r.webTenkeiServer = text("Application", "WebTenkeiServer");

    r.companyName = text("Company", "Name");
    r.companyZipCode = text("Company", "ZipCode");
    r.companyAddr = text("Company", "Addr");
    r.companyTel = text("Company", "TEL");
    r.companyFax = text("Company", "FAX");
    r.companyMail = text("Company", "Mail");
    r.companyUrl = text("Company", "URL");

    r.zaimuAppName = text("Zaimu", "AppName");
    r.zaimuAppTitle = text("Zaimu", "AppTitle");
    r.zaimuAppTitleCl = text("Zaimu", "AppTitle_CL");
    r.zaimuRegKey = text("Zaimu", "RegKey");
    r.zaimuHomeDir = text("Zaimu", "HomeDir");
    r.zaimuShareDir = text("Zaimu", "ShareDir");
    r.zaimuServerDir = text("Zaimu", "ServerDir");
    r.zaimuServerTempDir = text("Zaimu", "ServerTempDir");
    r.zaimuDataDefFile = text("Zaimu", "DataDefFile");
    r.zaimuDataFile = text("Zaimu", "DataFile");
    r.zaimuDataBackupFile = text("Zaimu", "DataBackupFile");
    r.zaimuDataInitFile = text("Zaimu", "DataInitFile");
    r.zaimuDataIniFile = text("Zaimu", "DataIniFile");
    r.zaimuDataListCnt = ini.readInteger("Zaimu", "DataListCnt", kDataListCntFallback);

    r.eChoboAppTitle = text("EChobo", "AppTitle");
    r.eChoboDataDir = text("EChobo", "DataDir");
    r.eChoboWriteDirFmt = text("EChobo", "WriteDirFmt");

    r.tenkeiAppTitle = text("Tenkei", "AppTitle");
    r.tenkeiRegKey = text("Tenkei", "RegKey");
    r.tenkeiHomeDir = text("Tenkei", "HomeDir");

    r.suitochoAppTitle = text("Suitocho", "AppTitle");
    r.suitochoRegKey = text("Suitocho", "RegKey");
    r.suitochoDataDir = text("Suitocho", "DataDir");
    r.suitochoDataBackupFile = text("Suitocho", "DataBackupFile");

    r.menuDataCon = text("Menu", "DataCon");
    r.menuDataCon01 = text("Menu", "DataCon01");
    r.menuDataCon02 = text("Menu", "DataCon02");
    r.menuDataCon03 = text("Menu", "DataCon03");
    r.menuDataConUlm01 = text("Menu", "DataConUlm01");
    r.menuDataConUlm02 = text("Menu", "DataConUlm02");
}

} // namespace

AppInfoResult LoadAppInfo(std::string_view programPath, ApplicationInfo& info) {
    const std::string path = JoinPath(ParentFolder(programPath), kAppInfoFile);
    // A missing file returns before info is touched.
    if (!FileExists(path)) {
        return AppInfoResult::Missing;
    }
    try {
        // Values go into a local record that replaces info only at the end, so any std::exception
        // from opening or reading the file leaves info as it was and maps to Unreadable.
        const IniFile ini(path);
        ApplicationInfo read;
        read.oem = ini.readString("Application", "OEM", "");
        if (read.oem.empty()) {
            // With no OEM the caller's record is reset to a default-constructed one before NoOem
            // is returned, unlike the Missing and Unreadable cases, which leave it alone.
            info = ApplicationInfo();
            return AppInfoResult::NoOem;
        }
        ReadRest(ini, read);
        info = std::move(read);
        return AppInfoResult::Read;
    } catch (const std::exception&) {
        return AppInfoResult::Unreadable;
    }
}

std::uint8_t OemFlagFor(std::string_view oem) {
    return oem == "OstrelData" ? 1 : 0;
}

FrameworkSettings ApplyAppInfo(const ApplicationInfo& info) {
    FrameworkSettings s;
    s.oemFlag = OemFlagFor(info.oem);
    s.companyName = info.companyName;
    s.companyUrl = info.companyUrl;
    s.since = info.since;
    s.zaimuAppName = info.zaimuAppName;
    s.homeDir = info.zaimuHomeDir;
    s.shareDir = info.zaimuShareDir;
    s.serverDir = info.zaimuServerDir;
    s.serverTempDir = info.zaimuServerTempDir;
    s.dataDefFile = info.zaimuDataDefFile;
    s.dataFile = info.zaimuDataFile;
    s.dataBackupFile = info.zaimuDataBackupFile;
    s.dataIniFile = info.zaimuDataIniFile;
    // Each kind fills the pattern's single placeholder; e.g. the pattern "ZINIT%.2d.FDB" gives
    // "ZINIT11.FDB" for kind 11 and "ZINIT21.FDB" for kind 21, while a pattern FormatDataFileName
    // rejects gives empty names for all five kinds.
    s.initDataFile11 = FormatDataFileName(info.zaimuDataInitFile, 11);
    s.initDataFile21 = FormatDataFileName(info.zaimuDataInitFile, 21);
    s.initDataFile22 = FormatDataFileName(info.zaimuDataInitFile, 22);
    s.initDataFile23 = FormatDataFileName(info.zaimuDataInitFile, 23);
    s.initDataFile31 = FormatDataFileName(info.zaimuDataInitFile, 31);
    s.eChoboDataDir = info.eChoboDataDir;
    s.tenkeiHomeDir = info.tenkeiHomeDir;
    s.suitochoDataDir = info.suitochoDataDir;
    s.suitochoDataBackupFile = info.suitochoDataBackupFile;
    s.dataListCnt = info.zaimuDataListCnt;
    // Only with these flags are the three colours replaced; otherwise they keep FrameworkSettings'
    // own initial values.
    if (s.oemFlag == 1 || s.oemFlag == 2) {
        s.clientColor2 = kOemClientColor2;
        s.totalColor = kOemTotalColor;
        s.activeColor = kOemActiveColor;
    }
    return s;
}

// Scans the pattern once, copying plain characters and expanding a placeholder in place; used
// records that one was expanded, so a second placeholder, or one not ending in d or D, abandons
// the whole result and returns an empty text.
std::string FormatDataFileName(std::string_view pattern, std::int32_t value) {
    std::string out;
    bool used = false;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < pattern.size() && pattern[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        // "%" ["0:"] ["-"] [width] ["." precision] "d"
        if (pattern.substr(pos, 2) == "0:") {
            // An optional "0:" prefix is consumed and has no effect on the output.
            pos += 2;
        }
        const bool left = pos < pattern.size() && pattern[pos] == '-';
        pos += left ? 1 : 0;
        const auto number = [&]() {
            std::size_t n = 0;
            // Digits stop being consumed once the value reaches 1000, so a width or precision is
            // at most 9999; any further digit is left where d is expected and the result is empty.
            while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9' && n < 1000) {
                n = n * 10 + static_cast<std::size_t>(pattern[pos++] - '0');
            }
            return n;
        };
        const std::size_t width = number();
        std::size_t precision = 0;
        if (pos < pattern.size() && pattern[pos] == '.') {
            ++pos;
            precision = number();
        }
        // A trailing "%" also ends here, since pos is then past the end of the pattern.
        if (used || pos >= pattern.size() || (pattern[pos] != 'd' && pattern[pos] != 'D')) {
            return {};
        }
        ++pos;
        used = true;
        // The magnitude is taken in 64 bits so the most negative 32-bit value negates without
        // overflow.
        std::string digits = std::to_string(value < 0 ? -static_cast<std::int64_t>(value)
                                                      : static_cast<std::int64_t>(value));
        // Precision pads the digits alone and the sign is added afterwards; e.g. -5 with "%6.3d"
        // gives "005", then "-005", then width pads it to "  -005", or to "-005  " with "-".
        if (digits.size() < precision) {
            digits.insert(0, precision - digits.size(), '0');
        }
        if (value < 0) {
            digits.insert(0, 1, '-');
        }
        if (digits.size() < width) {
            digits.insert(left ? digits.size() : 0, width - digits.size(), ' ');
        }
        out += digits;
    }
    return out;
}

} // namespace verda
