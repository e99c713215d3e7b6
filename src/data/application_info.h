#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// The application information of "AppInfo.ini" beside the program: names,
/// folder names and file names of the accounting system this program reads
/// from. Fields in record order; the comment names the section and key. Texts
/// are UTF-8; an absent key reads as empty text, or as the integer fallback.
struct ApplicationInfo {
    // [Application]
    std::string oem;               ///< "OEM"; "OstrelData" is the OEM brand
    std::string since;             ///< "Since"
    std::string regKey;            ///< "RegKey": the maker's key below the local-machine root
    std::string ulm;               ///< "Ulm"
    std::string ulmAlias;          ///< "UlmAlias"
    std::int32_t verMajorDiff = 0; ///< "VerMajorDiff"
    std::int32_t verMinorDiff = 0; ///< "VerMinorDiff"
    std::int32_t verRevDiff = 0;   ///< "VerRevDiff"
    std::string verTest;           ///< "VerTest"
    // [Company]
    std::string companyName;    ///< "Name"
    std::string companyZipCode; ///< "ZipCode"
    std::string companyAddr;    ///< "Addr"
    std::string companyTel;     ///< "TEL"
    std::string companyFax;     ///< "FAX"
    std::string companyMail;    ///< "Mail"
    std::string companyUrl;     ///< "URL"
    // [Zaimu]: the accounting system
    std::string zaimuAppName;       ///< "AppName": short name, base name of the local settings file
    std::string zaimuAppTitle;      ///< "AppTitle": display title
    std::string zaimuAppTitleCl;    ///< "AppTitle_CL"
    std::string zaimuRegKey;        ///< "RegKey": subkey prefix of the installed product
    std::string zaimuHomeDir;       ///< "HomeDir": below the all-users application data folder
    std::string zaimuShareDir;      ///< "ShareDir"
    std::string zaimuServerDir;     ///< "ServerDir"
    std::string zaimuServerTempDir; ///< "ServerTempDir"
    std::string zaimuDataDefFile;   ///< "DataDefFile": system database file name
    std::string zaimuDataFile;      ///< "DataFile": data-set database file name
    std::string zaimuDataBackupFile; ///< "DataBackupFile"
    std::string zaimuDataInitFile;   ///< "DataInitFile": name format with one integer placeholder
    std::string zaimuDataIniFile;    ///< "DataIniFile": state file name of a data folder
    std::int32_t zaimuDataListCnt = 120; ///< "DataListCnt": limit of the data list
    // [EChobo]
    std::string eChoboAppTitle;    ///< "AppTitle"
    std::string eChoboDataDir;     ///< "DataDir"
    std::string eChoboWriteDirFmt; ///< "WriteDirFmt"
    // [Tenkei]
    std::string tenkeiAppTitle; ///< "AppTitle"
    std::string tenkeiRegKey;   ///< "RegKey"
    std::string tenkeiHomeDir;  ///< "HomeDir"
    // [Suitocho]
    std::string suitochoAppTitle;       ///< "AppTitle"
    std::string suitochoRegKey;         ///< "RegKey"
    std::string suitochoDataDir;        ///< "DataDir"
    std::string suitochoDataBackupFile; ///< "DataBackupFile"
    // [Menu]
    std::string menuDataCon;      ///< "DataCon"
    std::string menuDataCon01;    ///< "DataCon01"
    std::string menuDataCon02;    ///< "DataCon02"
    std::string menuDataCon03;    ///< "DataCon03"
    std::string menuDataConUlm01; ///< "DataConUlm01"
    std::string menuDataConUlm02; ///< "DataConUlm02"
    // [Application], read right after "VerTest" but kept last
    std::string webTenkeiServer; ///< "WebTenkeiServer"

    bool operator==(const ApplicationInfo&) const = default;
};

} // namespace verda
