#pragma once

#include <cstdint>
#include <string>

namespace verda {

/// How a search condition's version text is matched against a row.
enum class VersionMatchMode : std::int32_t {
    /// The row's "%d.%d" (major.minor1) equals the text.
    Exact = 0,
    /// The row's major version as decimal text equals the text.
    Major = 1,
    /// The text compares not greater than the row's "%d.%d" (byte-wise).
    AtLeast = 2,
};

/// A search condition and sort of the data list for one operator and list
/// type (one row of KENSAKUJYOKEN in memory). Empty or zero fields do not
/// filter.
struct SearchCondition {
    std::int32_t OPCODE = 0;
    /// 0 data list, 1 shared data list.
    std::int32_t LISTTYPE = 0;
    /// 1: the stored condition is applied every time the list opens.
    std::int32_t JYOKENUSE = 0;
    /// 1 corporation, 2 individual, 3 medical corporation; -13 means 1 or 3.
    std::int32_t DATATYPE = 0;
    std::int32_t CODETYPE = 0;
    /// Code prefix, compared in upper case.
    std::string DATACODE;
    /// Text contained in the list name.
    std::string DATANAME;
    /// Person in charge (operator code).
    std::int32_t TANTO = 0;
    /// "major.minor1" or the major alone.
    std::string DATAVER;
    std::string reserved1;
    /// Not stored; set only by a caller's parameters.
    VersionMatchMode versionMatchMode = VersionMatchMode::Exact;
    /// Edition name shown for the chosen version.
    std::string SEIHINNAME;
    /// Sort column of the data selection grid (0 No, 1 code, 2 name,
    /// 3 fiscal term, 4 period, 5 folder, 6 version).
    std::int32_t SORTCOL = 0;
    /// 0 ascending, else descending.
    std::int32_t SORTTYPE = 0;
    std::string reserved2;
    std::string reserved3;
};

} // namespace verda
