#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// Usage states of a data folder kept in its state file; the values are the
/// stored codes.
enum class DataStatus : std::uint8_t {
    Unknown = 0, ///< the data set could not be opened to learn its state
    Closed = 1,
    InUse = 2,
    Locked = 3, ///< locked by an operator (server kinds)
    Saving = 4,
    Restoring = 5,
    Copying = 6,
    Pasting = 7, ///< also while a shared data set's copy is taken or put back
    Deleting = 8,
    Creating = 9,
    Damaged = 10,
};

/// The state of a stored STATUS code. An unknown code is kept as it stands
/// (its low byte), so that it is named "状態不明" and written back unchanged.
constexpr DataStatus DataStatusFromCode(std::int32_t code) {
    return static_cast<DataStatus>(static_cast<std::uint8_t>(code));
}

/// The stored code of a state.
constexpr std::int32_t DataStatusCode(DataStatus status) {
    return static_cast<std::int32_t>(status);
}

/// The state and facts of a data folder, as its state file "ztacc.ini" keeps
/// them (sections DATASTS and DATAINFO).
struct DataSetState {
    // DATASTS
    DataStatus status = DataStatus::Closed;      ///< STATUS
    std::int32_t opCode = 0;                     ///< OPCODE, written only when nonzero
    std::string operatorName;                    ///< OPERATOR
    DataStatus shareStatus = DataStatus::Closed; ///< SHARE_STATUS
    std::int32_t shareOpCode = 0;                ///< SHARE_OPCODE
    std::string shareOperator;                   ///< SHARE_OPERATOR
    std::int32_t updateLock = 0;                 ///< UPDATE_LOCK: the data set's DATALOCK
    // DATAINFO
    std::string dataListName;           ///< DATALISTNAME (ENTTEXT)
    std::string code;                   ///< CODE (SCODE1)
    std::int32_t dataType = 0;          ///< DATAKBN (DATATYPE)
    std::int32_t codeType = 0;          ///< CODEKBN (CODETYPE)
    std::string tradeName;              ///< SHOUGOU
    std::string kana;                   ///< KANA (SKANA)
    std::int32_t fiscalYear = 0;        ///< NENDO
    std::string periodStart;            ///< KISHU: period start "yyyy/mm/dd"
    std::string periodEnd;              ///< KIMATU: period end "yyyy/mm/dd"
    std::int32_t personInCharge = 0;    ///< TANTO (TANTOU)
    std::int32_t branchSwitch = 0;      ///< SITEN: branches in use
    std::int32_t branchCount = 0;       ///< SITENCNT
    std::int32_t departmentSwitch = 0;  ///< BUMON: departments (1 profit and loss, 2 all)
    std::int32_t departmentCount = 0;   ///< BUMONCNT
    std::int32_t journalCount = 0;      ///< SIWAKE: valid journal count
    std::int32_t totalJournalCount = 0; ///< TOTALSIWAKE
    /// VERSION1 "major.minor1.minor2" of ACCVERSION row REC=1.
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor1 = 0;
    std::int32_t versionMinor2 = 0;
    std::string version2;         ///< VERSION2: product version text
    std::uint8_t mergeKind = 0;   ///< GASSANKBN: "合算データ区分"
    std::uint8_t useMyNumber = 0; ///< USEMYNUMBER: "＃USE"
};

} // namespace verda
