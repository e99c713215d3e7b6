/*
 * Reads and writes one KENSAKUJYOKEN row per operator and list type, keyed by OPCODE and LISTTYPE.
 * selectRecord loads the row and inserts a default one when none exists, so the two update methods
 * later find a row to change. The grid and the table number the sort columns differently;
 * storedSortColumn and gridSortColumn convert between them. Each method runs in the system
 * transaction under a guard; on a database or other exception it reports the error, rolls back and
 * returns false.
 */
#include "datalist/search_condition_table.h"

#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction_guard.h"

#include <exception>

namespace verda {

namespace {

// The keys are bound apart from the condition, so updateRecordSortField can pair them with only
// the sort fields.
void BindKeys(Statement& st, const SearchCondition& rec) {
    st.setInt("OPCODE", rec.OPCODE);
    st.setInt("LISTTYPE", rec.LISTTYPE);
}

void BindCondition(Statement& st, const SearchCondition& rec) {
    st.setInt("JYOKENUSE", rec.JYOKENUSE);
    st.setInt("DATATYPE", rec.DATATYPE);
    st.setInt("CODETYPE", rec.CODETYPE);
    st.setText("DATACODE", rec.DATACODE);
    st.setText("DATANAME", rec.DATANAME);
    st.setInt("TANTO", rec.TANTO);
    st.setText("DATAVER", rec.DATAVER);
    st.setText("SEIHINNAME", rec.SEIHINNAME);
    // Stored in the table's numbering, not the grid's.
    st.setInt("SORTCOL", SearchConditionTable::storedSortColumn(rec.SORTCOL));
    st.setInt("SORTTYPE", rec.SORTTYPE);
}

} // namespace

// Grid column 1 (code) is stored as 6, and grid columns 2 to 6 move down by one: grid 4 (period)
// is stored as 3. Grid 0 and any other value are stored as 0.
std::int32_t SearchConditionTable::storedSortColumn(std::int32_t gridColumn) {
    switch (gridColumn) {
    case 1:
        return 6;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return gridColumn - 1;
    default:
        return 0;
    }
}

// The inverse of storedSortColumn: stored 6 gives grid 1, and stored 1 to 5 move up by one, so
// stored 3 gives grid 4. Any other value gives 0, so grid values 0 to 6 survive a round trip.
std::int32_t SearchConditionTable::gridSortColumn(std::int32_t stored) {
    if (stored == 6) {
        return 1;
    }
    if (stored >= 1 && stored <= 5) {
        return stored + 1;
    }
    return 0;
}

SearchCondition SearchConditionTable::clearRecord() const {
    SearchCondition rec;
    rec.OPCODE = context_.signedOnOperator.code;
    rec.LISTTYPE = listType_;
    return rec;
}

bool SearchConditionTable::selectRecord(SearchCondition& rec) {
    const char* message = "検索条件レコードの参照に失敗しました。";
    // Starts from defaults keyed to the signed-on operator and this list type. These are the
    // values inserted when no row exists.
    rec = clearRecord();
    Transaction& tr = connections_.systemTransaction();
    TransactionGuard guard(tr);
    try {
        Statement st(tr, "SELECT JYOKENUSE,DATATYPE,CODETYPE,DATACODE,DATANAME,TANTO,DATAVER,"
                         "SEIHINNAME,SORTCOL,SORTTYPE FROM KENSAKUJYOKEN "
                         "WHERE (OPCODE=:OPCODE)AND(LISTTYPE=:LISTTYPE)");
        BindKeys(st, rec);
        st.open();
        bool found = false;
        // If several rows match, the last one fetched wins.
        while (st.fetch()) {
            found = true;
            rec.JYOKENUSE = st.getInt("JYOKENUSE");
            rec.DATATYPE = st.getInt("DATATYPE");
            rec.CODETYPE = st.getInt("CODETYPE");
            rec.DATACODE = st.getText("DATACODE");
            rec.DATANAME = st.getText("DATANAME");
            rec.TANTO = st.getInt("TANTO");
            rec.DATAVER = st.getText("DATAVER");
            rec.SEIHINNAME = st.getText("SEIHINNAME");
            rec.SORTCOL = gridSortColumn(st.getInt("SORTCOL"));
            rec.SORTTYPE = st.getInt("SORTTYPE");
        }
        // The inserted row carries the defaults from clearRecord.
        if (!found) {
            Statement insert(tr, "INSERT INTO KENSAKUJYOKEN(OPCODE,LISTTYPE,JYOKENUSE,DATATYPE,"
                                 "CODETYPE,DATACODE,DATANAME,TANTO,DATAVER,SEIHINNAME,SORTCOL,"
                                 "SORTTYPE)"
                                 "VALUES(:OPCODE,:LISTTYPE,:JYOKENUSE,:DATATYPE,:CODETYPE,"
                                 ":DATACODE,:DATANAME,:TANTO,:DATAVER,:SEIHINNAME,:SORTCOL,"
                                 ":SORTTYPE)");
            BindKeys(insert, rec);
            BindCondition(insert, rec);
            insert.execute();
        }
        guard.commit();
        return true;
    } catch (const DbError& e) {
        // The error is reported only while the guard still owns the transaction. In either case
        // the rollback below runs and false is returned.
        if (guard.owns()) {
            reporter_.reportDbError(e, error_log_tag::kSearchConditionRead, message);
        }
    } catch (const std::exception& e) {
        if (guard.owns()) {
            reporter_.showErrorDetail(message, e.what());
        }
    }
    guard.rollback();
    return false;
}

bool SearchConditionTable::updateRecord(const SearchCondition& rec) {
    const char* message = "検索条件レコードの更新に失敗しました。";
    Transaction& tr = connections_.systemTransaction();
    TransactionGuard guard(tr);
    try {
        Statement st(tr, "UPDATE KENSAKUJYOKEN "
                         "SET JYOKENUSE=:JYOKENUSE,DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,"
                         "DATACODE=:DATACODE,DATANAME=:DATANAME,TANTO=:TANTO,"
                         "DATAVER=:DATAVER,SEIHINNAME=:SEIHINNAME,SORTCOL=:SORTCOL,"
                         "SORTTYPE=:SORTTYPE "
                         "WHERE (OPCODE=:OPCODE)AND(LISTTYPE=:LISTTYPE)");
        BindKeys(st, rec);
        BindCondition(st, rec);
        // When no row matches, nothing is changed and true is still returned. selectRecord's
        // insert is what provides the row.
        st.execute();
        guard.commit();
        return true;
    } catch (const DbError& e) {
        if (guard.owns()) {
            reporter_.reportDbError(e, error_log_tag::kSearchConditionWrite, message);
        }
    } catch (const std::exception& e) {
        if (guard.owns()) {
            reporter_.showErrorDetail(message, e.what());
        }
    }
    guard.rollback();
    return false;
}

bool SearchConditionTable::updateRecordSortField(const SearchCondition& rec) {
    const char* message = "検索条件レコードの更新に失敗しました。";
    Transaction& tr = connections_.systemTransaction();
    TransactionGuard guard(tr);
    try {
        Statement st(tr, "UPDATE KENSAKUJYOKEN SET SORTCOL=:SORTCOL,SORTTYPE=:SORTTYPE "
                         "WHERE (OPCODE=:OPCODE)AND(LISTTYPE=:LISTTYPE)");
        BindKeys(st, rec);
        // Only the sort fields are written; the stored condition columns keep their values.
        st.setInt("SORTCOL", storedSortColumn(rec.SORTCOL));
        st.setInt("SORTTYPE", rec.SORTTYPE);
        st.execute();
        guard.commit();
        return true;
    } catch (const DbError& e) {
        if (guard.owns()) {
            reporter_.reportDbError(e, error_log_tag::kSortOrderWrite, message);
        }
    } catch (const std::exception& e) {
        if (guard.owns()) {
            reporter_.showErrorDetail(message, e.what());
        }
    }
    guard.rollback();
    return false;
}

} // namespace verda
