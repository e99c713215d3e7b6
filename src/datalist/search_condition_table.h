#pragma once

#include "datalist/search_condition.h"

#include <cstdint>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DbErrorReporter;

/// The operators' search conditions in KENSAKUJYOKEN: one row per operator
/// and list type. The sort column is stored in its own numbering (grid
/// column 0..6 is stored as 0, 6, 1, 2, 3, 4, 5).
///
/// Runs in the system database's default transaction; reports a failure
/// (tag "SearchConditionDialog.<operation>") and rolls back only when it
/// started the transaction itself; a caller's transaction is left alone.
class SearchConditionTable {
public:
    /// Every service outlives the table.
    SearchConditionTable(const AppContext& context, DatabaseConnections& connections,
                         DbErrorReporter& reporter, std::int32_t listType)
        : context_(context), connections_(connections), reporter_(reporter), listType_(listType) {}

    std::int32_t listType() const { return listType_; }

    /// A record of the signed-on operator and this list type, everything else
    /// 0 or empty.
    SearchCondition clearRecord() const;
    /// Loads the operator's record (the last row read wins), inserting a
    /// cleared row when there is none. False on a database error.
    bool selectRecord(SearchCondition& rec);
    /// Stores every stored field of the record. False after a reported failure.
    bool updateRecord(const SearchCondition& rec);
    /// Stores only SORTCOL and SORTTYPE. False after a reported failure.
    bool updateRecordSortField(const SearchCondition& rec);

    /// Grid column -> stored SORTCOL.
    static std::int32_t storedSortColumn(std::int32_t gridColumn);
    /// Stored SORTCOL -> grid column; anything outside 1..6 gives 0.
    static std::int32_t gridSortColumn(std::int32_t stored);

private:
    const AppContext& context_;
    DatabaseConnections& connections_;
    DbErrorReporter& reporter_;
    std::int32_t listType_;
};

} // namespace verda
