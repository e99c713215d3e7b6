#pragma once

#include "demo/demo_data_set_kind.h"

#include <cstdint>
#include <span>

// The content of the demo installation as plain tables (demo_content.cpp);
// the builder only writes them out. Texts are UTF-8; dates are "yyyy/mm/dd"
// texts, nullptr for a null date; amounts are whole yen.

namespace verda::demo {

/// One row of the fixed-asset register KS_SISAN; fields carry the column
/// names. The stored figures (opening book value, base, rate, months, period
/// depreciation, closing book value, revised cost) are those the accounting
/// system computed for the data set's period, so that the program's own
/// calculation meets them. REC is the row's position in its table, from 1.
struct DemoAsset {
    const char* KANRI = "";
    const char* KCODE = "";
    const char* MEISYOU = "";
    double SURYO = 1;
    std::int32_t GSHOUHOU = 1;
    const char* SYUTODATE = nullptr;
    std::int64_t SYUTOKIN = 0;
    std::int64_t KISYUMISYOUKIN = 0;
    std::int64_t KISOKIN = 0;
    std::int32_t ISINPKISOKIN = 0;
    std::int32_t TAIYOUYY = 0;
    /// Rate as a fraction (0.2 is 20%).
    double SYOURITU = 0;
    std::int32_t ISINPSYOURITU = 0;
    /// 0 in use, 1 disposed of, 2 sold.
    std::int32_t JYOBAI = 0;
    const char* GENSYODATE = nullptr;
    std::int64_t BAIKYAKUKIN = 0;
    /// First and last month of depreciation as positions in the period (1 is
    /// the period's first month).
    std::int32_t SYOUKIKANSTR = 0;
    std::int32_t SYOUKIKANEND = 0;
    std::int64_t FUTUSYOUKIN = 0;
    std::int32_t ISINPFUTUSYOUKIN = 0;
    std::int64_t WARISYOUKIN = 0;
    std::int64_t SYOUKINKEI = 0;
    std::int64_t MATUMISYOUKIN = 0;
    const char* TEKIYO = "";
    std::int64_t KAITEISYUTOKUKAGAKU = 0;
    std::int64_t KAITEISYUTOKUKAGAKU_INPUT = 0;
    std::int32_t ISINPKAITEISYUTOKUKAGAKU = 0;
    std::int64_t ZANKAHOSYOUGAKU = 0;
    /// Business-use share in percent (the older integer column JIGYOUWARIAI
    /// gets it rounded to a whole percent).
    double JIGYOUWARIAI_NEW = 100;
    std::int32_t TEIRITU250 = 0;
    std::int32_t TEIRITU200 = 0;
    std::int32_t TAIYONENSU200 = 0;
    std::int64_t SYUTOKUKAGAKUCHOSEI = 0;
};

/// An account of the account master (KAMOKUMST); with a system name it is
/// also registered in ACCDEF2 under that name.
struct DemoAccount {
    const char* KCODE;
    const char* USERCODE;
    const char* KNAME;
    /// 0 every data type, else only data sets of this DATATYPE.
    std::int32_t dataType = 0;
    bool systemAccount = false;
};

/// What the ordinary operator may do with a data set (OPLICENSE and
/// OPDEFSISETU rows of the data-set database).
enum class OperatorRights {
    /// Licensed, with the head office branch.
    Licensed,
    /// No rows at all.
    None,
    /// A branch row but no licence: the rights check joins both and refuses.
    BranchWithoutLicence,
};

/// One data set: its data list row, its basic settings (ACCDEF1), data-set
/// variables, version, rights and register.
struct DemoDataSetDef {
    DemoDataSetKind kind;
    /// Data list number; for a member of a merged data set the parent's.
    std::int32_t REC = 0;
    /// Member number within the merged parent; 0 for top rows.
    std::int32_t ROWNO = 0;
    /// An area not in use: a data list row and an empty folder, no database.
    bool emptyArea = false;
    const char* DATACODE = "";
    const char* ENTTEXT = "";
    const char* SHOUGOU = "";
    const char* SKANA = "";
    std::int32_t DATATYPE = 2;
    std::int32_t CODETYPE = 1;
    std::int32_t NENDO = 0;
    const char* KISHU = nullptr;
    const char* KIMATU = nullptr;
    std::int32_t TANTOU = 0;
    const char* GYOUSHU = "";
    const char* POST = "";
    const char* ADD1 = "";
    const char* TEL = "";
    /// Proprietor's name and its reading (blue-return header facts).
    const char* AO_SIMEI = "";
    const char* AO_KANA = "";
    std::int32_t TAXDEFUH = 0;
    std::int32_t SDAI_HASUU1 = 0;
    std::int32_t SDAI_HASUU2 = 0;
    std::int32_t SDAI_HASUU3 = 0;
    std::int32_t versionMajor = 9;
    std::int32_t versionMinor1 = 1;
    std::int32_t versionMinor2 = 2;
    /// 0 ordinary, 1 merged data, 10 member of a merged data set.
    std::int32_t GASSAN = 0;
    /// Found damaged: DATA_STATUS 1 in the list, STATUS 10 in the state file.
    bool damaged = false;
    std::int32_t UPDATE_LOCK = 0;
    OperatorRights ordinaryOperatorRights = OperatorRights::Licensed;
    /// Data-set variables of "基本設定" and "減価償却設定"; without
    /// withMergeVariable the row of "合算データ区分" is missing, as in a
    /// data set the wizard has never opened.
    bool withMergeVariable = true;
    std::int32_t mergedMemberCount = 0;
    std::int32_t switch250 = 0;
    std::int32_t switch200 = 0;
    std::span<const DemoAsset> assets;
};

/// An operator of the demo group (OPERATOR row; OPCODE is the number within
/// the group).
struct DemoOperatorDef {
    std::int32_t OPCODE;
    const char* OPNAME;
    const char* PASWORD;
    std::int32_t JOBLEVEL;
    std::int32_t JIMUSHO;
    std::int32_t MYNUMBER_ADM;
};

/// The installed accounting system and the accounts of the installation.
/// Names, folders and file names of the accounting system are those of
/// "AppInfo.ini" (AppInfoEntries()).
struct DemoNames {
    /// Subkey of the installed accounting system below the maker's key
    /// ("RegKey" of [Application]), with its values "Product" and "Version".
    const char* productSubKey;
    const char* productName;
    const char* productVersion;
    /// Database user and password of the local settings.
    const char* dbUser;
    const char* dbPassword;
    /// The group whose data and operators the demo holds.
    std::int32_t groupId;
};

const DemoNames& Names();
std::span<const DemoOperatorDef> Operators();
std::span<const DemoAccount> Accounts();
std::span<const DemoDataSetDef> DataSets();

/// "AppInfo.ini" as section, key, value triples in file order.
struct IniEntry {
    const char* section;
    const char* key;
    const char* value;
};
std::span<const IniEntry> AppInfoEntries();

/// Further keys of the registry store beside the installed accounting system
/// (older versions and other products of the maker), as key path, value
/// name, value.
std::span<const IniEntry> OtherRegistryEntries();

} // namespace verda::demo
