#pragma once

#include "common/date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

class Statement;

/// Order the data list loads in (each then by REC).
enum class DataListSortKey : std::int32_t {
    /// The caller's ORDER BY text.
    CallerOrder = 0,
    RecordNumber = 1,
    Name = 2,
    FiscalYear = 3,
    PeriodStart = 4,
    Folder = 5,
    Version = 6,
    Code = 7,
};

/// How DataList::lookUpRow finds a row.
enum class DataListLookUp : std::int32_t {
    /// By REC (and ROWNO for a child).
    ByRecord = 0,
    /// By the folder in PASNAME.
    ByFolder = 1,
};

/// Which rows of the data list are loaded.
enum class DataListRowFilter : std::int32_t {
    All = 0,
    NamedOnly = 1,
    EmptyOnly = 2,
};

/// Merged-data kinds of a data list row (GASSAN).
enum class MergeKind : std::uint8_t {
    Normal = 0,
    Merged = 1,
    MergedBranch = 2,
    /// A dispersed input data set: only ever a child of a merged row.
    Dispersed = 10,
};

/// The kind of a stored GASSAN (or GASSANKBN) code. An unknown code is kept
/// as it stands (its low byte), so that it is shown and written back unchanged.
constexpr MergeKind MergeKindFromCode(std::int32_t code) {
    return static_cast<MergeKind>(static_cast<std::uint8_t>(code));
}

/// The stored code of a kind.
constexpr std::int32_t MergeKindCode(MergeKind kind) {
    return static_cast<std::int32_t>(kind);
}

/// True for the kinds that stand as top rows of the data list (0, 1, 2).
inline bool IsTopKind(MergeKind mergeKind) {
    return MergeKindCode(mergeKind) <= MergeKindCode(MergeKind::MergedBranch);
}

/// True for a merged data set (1, 2): a top row whose members are its
/// subfolders.
inline bool IsMergedKind(MergeKind mergeKind) {
    return mergeKind == MergeKind::Merged || mergeKind == MergeKind::MergedBranch;
}

/// One row of the data list (DATALIST, DATALIST_EX or CHILD_DATALIST) in
/// memory.
struct DataListRow {
    /// Row number; for a child row the parent's.
    std::int32_t REC = 0;
    /// Child number within the parent (1, 2, ...); 0 for top rows.
    std::int32_t ROWNO = 0;
    /// The group of the signed-on operator.
    std::int32_t GROUPID = 0;
    std::string DATACODE;
    /// Data list name; empty for an area not in use.
    std::string ENTTEXT;
    std::string SHOUGOU;
    std::int32_t NENDO = 0;
    /// "%s ～ %s" of the period start and end.
    std::string periodText;
    Date KISHU;
    Date KIMATU;
    /// 1: a shared data set whose master copy lies on the shared server.
    std::int32_t NETDRIVE = 0;
    /// Registered folder as stored, with native separators.
    std::string PASNAME;
    /// The folder the data set is used from (rowPath).
    std::string workFolder;
    std::int32_t DATATYPE = 0;
    std::int32_t CODETYPE = 0;
    /// Operator number (without group part) holding a manual lock; 0 none.
    std::int32_t DATALOCK = 0;
    /// Shared rows: 1 fetched to this computer, 0 master on the server.
    std::int32_t KYOYULOCK = 0;
    std::int32_t TANTOU = 0;
    std::int32_t VER_MAJOR = 0;
    std::int32_t VER_MINOR1 = 0;
    std::int32_t VER_MINOR2 = 0;
    std::string VER_TEXT;
    /// 1: the data set must not be upgraded to a newer data version.
    std::int32_t UPDATE_LOCK = 0;
    MergeKind GASSAN = MergeKind::Normal;
    /// Name shown in the grid; ENTTEXT when read.
    std::string displayName;
    /// 1: damaged (drawn red, cannot be chosen).
    std::uint8_t DATA_STATUS = 0;
    std::string YOBI1;
    std::string YOBI2;
    std::string YOBI3;
};

using DataListRows = std::vector<DataListRow>;

/// A top row of the loaded list with its child rows.
struct DataListEntry {
    DataListRow row;
    std::int32_t childCount = 0;
    DataListRows children;
};

using DataListEntries = std::vector<DataListEntry>;

/// How the texts of a stored row are read.
enum class RowTextReading {
    /// A byte without a code page 932 meaning shows as U+FFFD and hides
    /// neither the row nor the rows after it (the operator's data list).
    Lenient,
    /// Such a byte fails the read (the shared server's list).
    Strict,
};

/// Reads the stored columns of a data list row (DATALIST, DATALIST_EX,
/// CHILD_DATALIST, SERVERDATALIST; ROWNO only for a child row) from a
/// fetched row. PASNAME is taken as stored; GROUPID and the fields the
/// lists derive (period text, working folder, displayed name) are left for
/// the caller.
DataListRow ReadDataListColumns(const Statement& st, bool child, RowTextReading reading);

/// Appends a member row to the first loaded top row with its REC and
/// counts it there; a member without such a row is left out of the tree.
void AttachToParent(DataListEntries& rows, const DataListRow& child);

} // namespace verda
