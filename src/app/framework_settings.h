#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// Colours are Windows colour values: 0x00BBGGRR, blue in the high byte.
using ColorRef = std::uint32_t;

inline constexpr ColorRef kDefaultClientColor2 = 0xE1F0FF;
inline constexpr ColorRef kDefaultTotalColor = 0x8EC7FF;
inline constexpr ColorRef kDefaultActiveColor = 0x246BFF;
inline constexpr ColorRef kOemClientColor2 = 0xF2FFEE;
inline constexpr ColorRef kOemTotalColor = 0xD6FFC8;
inline constexpr ColorRef kOemActiveColor = 0x008000;

/// What the shared framework takes from the application information
/// (ApplyAppInfo). A plain value: the application object owns the one
/// program-wide copy.
struct FrameworkSettings {
    std::uint8_t oemFlag = 0;           ///< 1 for the OEM brand, else 0
    std::string companyName;            ///< maker's company name
    std::string companyUrl;             ///< maker's web address
    std::string since;                  ///< the "Since" text
    std::string zaimuAppName;           ///< accounting system's short name
    std::string homeDir;                ///< accounting system's home folder name
    std::string shareDir;               ///< share folder name
    std::string serverDir;              ///< data folder on a database server
    std::string serverTempDir;          ///< work folder on a database server
    std::string dataDefFile;            ///< system database file name
    std::string dataFile;               ///< data-set database file name
    std::string dataBackupFile;         ///< data-set backup file name
    std::string dataIniFile;            ///< state file name of a data folder
    std::string initDataFile11;         ///< initial data file of data kind 11
    std::string initDataFile21;         ///< ... of data kind 21
    std::string initDataFile22;         ///< ... of data kind 22
    std::string initDataFile23;         ///< ... of data kind 23
    std::string initDataFile31;         ///< ... of data kind 31
    std::string eChoboDataDir;          ///< electronic-books folder name
    std::string tenkeiHomeDir;          ///< management-analysis home folder
    std::string suitochoDataDir;        ///< cash-book data folder name
    std::string suitochoDataBackupFile; ///< cash-book backup file name
    std::int32_t dataListCnt = 120;     ///< limit of the data list
    /// Defaults of the operator settings of the same names.
    ColorRef clientColor2 = kDefaultClientColor2;
    ColorRef totalColor = kDefaultTotalColor;
    ColorRef activeColor = kDefaultActiveColor;

    bool operator==(const FrameworkSettings&) const = default;
};

} // namespace verda
