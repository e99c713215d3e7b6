/*
 * Decides which loaded data-list rows pass a search condition, and prepares the condition and sort
 * key a list opens with. RowMatchesCondition tests the condition's fields one after another and
 * rejects the row at the first field that fails. FilterRows runs that test on each top row and
 * returns the positions it keeps. ConditionOnOpening and SortKeyOfColumn turn stored settings into
 * the condition and sort key to start from.
 */
#include "datalist/data_list_filter.h"

#include "common/ascii_case.h"
#include "platform/sjis.h"

#include <string>

namespace verda {

bool RowMatchesCondition(const DataListRow& row, const SearchCondition& c) {
    // A positive DATATYPE must match exactly, and only then is a nonzero CODETYPE checked too:
    // condition 2/0 admits every row with DATATYPE 2, whatever its CODETYPE. With -13 only rows of
    // DATATYPE 1 or 3 pass; 0 and other negatives set no kind filter.
    if (c.DATATYPE > 0) {
        if (row.DATATYPE != c.DATATYPE) {
            return false;
        }
        if (c.CODETYPE != 0 && row.CODETYPE != c.CODETYPE) {
            return false;
        }
    } else if (c.DATATYPE == -13 && row.DATATYPE != 1 && row.DATATYPE != 3) {
        return false;
    }
    // A case-sensitive substring test on ENTTEXT: "abc" matches "xabcx" but not "ABC".
    if (!c.DATANAME.empty() && row.ENTTEXT.find(c.DATANAME) == std::string::npos) {
        return false;
    }
    if (c.TANTO != 0 && c.TANTO != row.TANTOU) {
        return false;
    }
    if (!c.DATAVER.empty()) {
        // VER_MINOR2 plays no part: a row at 3.1.5 gives "3.1". Under Major only the major
        // number's text is compared, so a DATAVER of "3.1" never matches in that mode.
        const std::string majorMinor =
            std::to_string(row.VER_MAJOR) + "." + std::to_string(row.VER_MINOR1);
        switch (c.versionMatchMode) {
        case VersionMatchMode::Major:
            if (std::to_string(row.VER_MAJOR) != c.DATAVER) {
                return false;
            }
            break;
        case VersionMatchMode::AtLeast:
            // A text comparison: "10.0" sorts before "9.1".
            if (c.DATAVER > majorMinor) {
                return false;
            }
            break;
        case VersionMatchMode::Exact:
            if (majorMinor != c.DATAVER) {
                return false;
            }
            break;
        }
    }
    // The condition's code is trimmed of blanks, then both sides are upper-cased and compared as a
    // prefix: "ab " matches the row code "AB12". A row code shorter than the condition's code
    // fails the comparison.
    const std::string code = TrimBlanks(c.DATACODE);
    if (!code.empty() && AsciiUpper(row.DATACODE).compare(0, code.size(), AsciiUpper(code)) != 0) {
        return false;
    }
    return true;
}

// Only the top row of each entry is tested. The kept values are positions in rows, narrowed to
// int32.
ShownRowIndexes FilterRows(const DataListEntries& rows, const SearchCondition& condition) {
    ShownRowIndexes kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (RowMatchesCondition(rows[i].row, condition)) {
            kept.push_back(static_cast<std::int32_t>(i));
        }
    }
    return kept;
}

SearchCondition ConditionOnOpening(const SearchCondition& stored) {
    // A copy is changed, so the stored condition stays as it was. Fields outside the cleared ones,
    // such as the sort, pass through unchanged.
    SearchCondition active = stored;
    if (active.JYOKENUSE == 0) {
        active.DATATYPE = 0;
        active.CODETYPE = 0;
        active.DATACODE.clear();
        active.DATANAME.clear();
        active.TANTO = 0;
        active.DATAVER.clear();
        active.SEIHINNAME.clear();
    }
    return active;
}

DataListSortKey SortKeyOfColumn(std::int32_t column) {
    switch (column) {
    case 1:
        return DataListSortKey::Code;
    case 2:
        return DataListSortKey::Name;
    case 3:
        return DataListSortKey::FiscalYear;
    case 4:
        return DataListSortKey::PeriodStart;
    case 5:
        return DataListSortKey::Folder;
    case 6:
        return DataListSortKey::Version;
    default:
        // Column 0, column 7, negative columns and any other unlisted value fall here. CallerOrder
        // is never returned.
        return DataListSortKey::RecordNumber;
    }
}

} // namespace verda
