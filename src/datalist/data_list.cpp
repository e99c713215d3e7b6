/*
 * Implements DataList: it loads, resolves and writes rows of the data list tables (DATALIST, or
 * DATALIST_EX for a data place, plus CHILD_DATALIST for member rows) of the current group.
 * setConnectionKind and setDataPlace choose the table and the filters, and every later query reads
 * them through table_, dataPlaceRec_, standalone(), extraConditions and bindExtra. Each fetched
 * row goes through readRow, which adds the period text and the working folder from rowPath, so a
 * row is complete whether it comes from execute, lookUpRow or readChildRows. Every database step
 * takes the system transaction through a TransactionGuard. Failures are passed to ReportFailures
 * or ReportFailuresIf, except in renumberRecs and findRecByPath.
 */
#include "datalist/data_list.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/operator_session.h"
#include "data/report_failures.h"
#include "datalist/period_text.h"
#include "datasets/shared_data.h"
#include "db/db_error.h"
#include "db/like_pattern.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/universal_name.h"

#include <cstdio>
#include <exception>
#include <vector>

namespace verda {

namespace {

// Every SELECT puts REC first, then ROWNO (a real one for CHILD_DATALIST, "0 AS ROWNO" in
// lookUpRow's top query), then these columns, so one reader serves all three tables.
constexpr const char* kTopColumns =
    "ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,"
    "TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,"
    "YOBI1,YOBI2,YOBI3";

// Shared by both UPDATE statements. Its parameter names are exactly those bindRow sets. It ends in
// a space so a WHERE can follow directly. REC and GROUPID are left out, so an update never moves a
// row to another number or group.
constexpr const char* kSetList =
    "SET PASNAME=:PASNAME,ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,NETDRIVE=:NETDRIVE,"
    "DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,NENDO=:NENDO,KISHU=:KISHU,KIMATU=:KIMATU,"
    "DATALOCK=:DATALOCK,KYOYULOCK=:KYOYULOCK,TANTOU=:TANTOU,"
    "VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,"
    "UPDATE_LOCK=:UPDATE_LOCK,GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=:DATA_STATUS,"
    "YOBI1=:YOBI1,YOBI2=:YOBI2,YOBI3=:YOBI3 ";

// Placeholder names: rowFromInfo swaps them for the trade name on a shared row.
constexpr const char* kEmptyAreaName = "空き領域";
constexpr const char* kNewAreaName = "新しい領域";

// With CallerOrder the caller's text is used as given, and an empty text gives no ORDER BY. Every
// other key ends with REC, so rows with equal keys keep a fixed order. RecordNumber falls through
// to plain REC order. Example: Name ascending gives "ORDER BY ENTTEXT,NENDO DESC,REC", so within
// one name the newest fiscal year comes first.
std::string OrderBy(DataListSortKey key, bool descending, const std::string& own) {
    switch (key) {
    case DataListSortKey::CallerOrder:
        return own;
    case DataListSortKey::Name:
        return descending ? "ORDER BY ENTTEXT DESC,NENDO DESC,REC DESC"
                          : "ORDER BY ENTTEXT,NENDO DESC,REC";
    case DataListSortKey::FiscalYear:
        return descending ? "ORDER BY NENDO DESC,REC DESC" : "ORDER BY NENDO,REC";
    case DataListSortKey::PeriodStart:
        return descending ? "ORDER BY KISHU DESC,REC DESC" : "ORDER BY KISHU,REC";
    case DataListSortKey::Folder:
        // UPPER makes the folder sort ignore letter case, in line with the UPPER comparisons used
        // for folder lookups.
        return descending ? "ORDER BY UPPER(PASNAME) DESC,REC DESC" : "ORDER BY UPPER(PASNAME),REC";
    case DataListSortKey::Version:
        return descending ? "ORDER BY VER_MAJOR DESC,VER_MINOR1 DESC,VER_MINOR2 DESC,REC DESC"
                          : "ORDER BY VER_MAJOR,VER_MINOR1,VER_MINOR2,REC";
    case DataListSortKey::Code:
        return descending ? "ORDER BY DATACODE DESC,REC DESC" : "ORDER BY DATACODE,REC";
    case DataListSortKey::RecordNumber:
        break;
    }
    return descending ? "ORDER BY REC DESC" : "ORDER BY REC";
}

/// "%.4d" of a record number.
std::string Rec4(std::int32_t rec) {
    // "%.4d" pads with zeros to at least four digits: 7 gives "0007", 12345 stays "12345". 16
    // bytes hold any int32 with its sign.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.4d", rec);
    return buffer;
}

/// The folder's components, native separators, no empty ones.
std::vector<std::string> Components(const std::string& folder) {
    std::vector<std::string> parts;
    const std::string native = ToNativePath(folder);
    std::size_t start = 0;
    // "<=" lets the piece after the last separator be read. Then start passes the end and the loop
    // stops.
    while (start <= native.size()) {
        std::size_t end = native.find(kPathSeparator, start);
        if (end == std::string::npos) {
            end = native.size();
        }
        // Skipping zero-length pieces drops the parts made by leading, doubled or trailing
        // separators.
        if (end > start) {
            parts.push_back(native.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

} // namespace

DataList::DataList(const AppContext& context, DatabaseConnections& connections,
                   DbErrorReporter& reporter, const OperatorSession& operatorSession)
    : context_(context), connections_(connections), reporter_(reporter),
      operatorSession_(operatorSession) {}

// Every query binds this as GROUPID, and rowFromInfo also uses it to derive DATALOCK.
std::int32_t DataList::groupId() const {
    return context_.connectionSettings.groupNumber;
}

void DataList::setDataPlace(std::int32_t dataPlaceRec) {
    // Standalone operation always uses DATALIST with no place filter. The kind is read here only,
    // so setConnectionKind must come first. A value of 0 or below selects DATALIST and adds no
    // DATAPLACEREC condition anywhere.
    dataPlaceRec_ = standalone() ? 0 : dataPlaceRec;
    table_ = dataPlaceRec_ > 0 ? "DATALIST_EX" : "DATALIST";
}

std::string DataList::periodText(Date periodStart, Date periodEnd) const {
    return FormatPeriod(periodStart, periodEnd, operatorSession_.eras(),
                        operatorSession_.sysDef().showsJapaneseEra());
}

std::string DataList::rowPath(DataListRow& row) const {
    // A row that is not shared works in its registered folder, less the trailing separator.
    std::string path = WithoutTrailingSeparator(row.PASNAME);
    if (row.NETDRIVE == 1 && !row.PASNAME.empty()) {
        // Example: system folder S, REC 12 gives S/0012. A top kind uses that folder itself, and
        // other kinds add the last component of PASNAME, e.g. S/0012/Member. A shared row with an
        // empty PASNAME stays on the plain path.
        const std::string base = JoinPath(context_.connectionSettings.systemFolder, Rec4(row.REC));
        path = IsTopKind(row.GASSAN) ? base : JoinPath(base, FileNamePart(path));
    }
    row.workFolder = path;
    return path;
}

// The texts are read leniently: a byte stored without a code page 932
// meaning shows as U+FFFD in its row and hides neither the row nor the rows
// after it. Such a text has no Shift-JIS form, so it is never written back.
void DataList::readRow(const Statement& st, DataListRow& row, bool child) const {
    // The whole row is replaced, so derived fields left by an earlier lookup into the same row do
    // not survive.
    row = ReadDataListColumns(st, child, RowTextReading::Lenient);
    row.GROUPID = groupId();
    if (!row.PASNAME.empty()) {
        // Converted before rowPath, so the working folder and the comparison below both use native
        // separators.
        row.PASNAME = ToNativePath(row.PASNAME);
    }
    row.periodText = periodText(row.KISHU, row.KIMATU);
    row.displayName = row.ENTTEXT;
    rowPath(row);
    // A shared row worked on in its own registered folder is a plain local row.
    if (row.workFolder == WithoutTrailingSeparator(row.PASNAME)) {
        row.NETDRIVE = 0;
    }
}

std::string DataList::extraConditions(bool excludeSharedLocked) const {
    // Each condition is added only while its filter is active. bindExtra then finds out through
    // hasParam which parameters the text contains.
    std::string sql;
    if (excludeSharedLocked) {
        sql += " AND (KYOYULOCK<>1)";
    }
    if (fiscalYearFilter_ > 0) {
        sql += " AND (NENDO=:NENDO)";
    }
    if (!tradeNameFilter_.empty()) {
        sql += " AND (SHOUGOU=:SHOUGOU)";
    }
    if (dataPlaceRec_ > 0) {
        sql += " AND (DATAPLACEREC=:DATAPLACEREC)";
    }
    return sql;
}

void DataList::bindExtra(Statement& st) const {
    // Bound unconditionally: every statement given here must contain :GROUPID. The other
    // parameters are bound only when present, so one binder serves both the count and the select
    // queries.
    st.setInt("GROUPID", groupId());
    if (st.hasParam("NENDO")) {
        st.setInt("NENDO", fiscalYearFilter_);
    }
    if (st.hasParam("SHOUGOU")) {
        st.setText("SHOUGOU", tradeNameFilter_);
    }
    if (st.hasParam("DATAPLACEREC")) {
        st.setInt("DATAPLACEREC", dataPlaceRec_);
    }
}

bool DataList::execute(bool excludeSharedLocked, DataListSortKey sortKey,
                       const std::string& orderBy, bool descending) {
    const char* message = "データリストの取得に失敗しました。";
    // Cleared before the server-list check, so server-list mode answers true with an empty list.
    rows_.clear();
    children_.clear();
    if (serverListMode_) {
        return true;
    }
    // Shared-lock exclusion applies in standalone operation only; the client/server kinds ignore
    // the flag.
    const bool exclude = standalone() && excludeSharedLocked;
    const std::string extra = extraConditions(exclude);
    // For sort keys from Name to Code, named rows and empty rows come from two queries, so the
    // empty rows end up after the named ones.
    const bool split =
        sortKey != DataListSortKey::CallerOrder && sortKey != DataListSortKey::RecordNumber;
    Transaction& tr = connections_.systemTransaction();
    return ReportFailures(reporter_, error_log_tag::kDataListLoad, message, false, [&] {
        TransactionGuard guard(tr);
        std::string where = " WHERE (GROUPID=:GROUPID)";
        if (rowFilter_ == DataListRowFilter::NamedOnly) {
            where += " AND (ENTTEXT<>'')";
        } else if (rowFilter_ == DataListRowFilter::EmptyOnly) {
            where += " AND (ENTTEXT='')";
        }
        {
            // The count only sizes the reservation. If the number of fetched rows differs, nothing
            // else depends on it.
            Statement count(tr, "SELECT COUNT(REC) AS RECCNT FROM " + table_ + where + extra);
            bindExtra(count);
            count.open();
            if (count.fetch()) {
                rows_.reserve(static_cast<std::size_t>(count.getInt("RECCNT")));
            }
            count.close();
        }
        if (rowFilter_ != DataListRowFilter::EmptyOnly) {
            // Without split and with the All filter, this single query returns named and empty
            // rows mixed in the requested order.
            std::string sql = std::string("SELECT REC,") + kTopColumns + " FROM " + table_ +
                              " WHERE (GROUPID=:GROUPID)";
            if (rowFilter_ == DataListRowFilter::NamedOnly || split) {
                sql += " AND (ENTTEXT<>'')";
            }
            sql += extra + " " + OrderBy(sortKey, descending, orderBy);
            Statement st(tr, sql);
            bindExtra(st);
            st.open();
            while (st.fetch()) {
                DataListEntry rec;
                readRow(st, rec.row, false);
                rows_.push_back(std::move(rec));
            }
        }
        if (rowFilter_ != DataListRowFilter::NamedOnly && split) {
            // Empty rows sort by the raw PASNAME for Folder, so their order is case-sensitive,
            // unlike the UPPER order of the named rows.
            const std::string order =
                sortKey == DataListSortKey::Folder
                    ? (descending ? "ORDER BY PASNAME DESC,REC DESC" : "ORDER BY PASNAME,REC")
                    : (descending ? "ORDER BY REC DESC" : "ORDER BY REC");
            Statement st(tr, std::string("SELECT REC,") + kTopColumns + " FROM " + table_ +
                                 " WHERE (GROUPID=:GROUPID) AND (ENTTEXT='')" + extra + " " +
                                 order);
            bindExtra(st);
            st.open();
            while (st.fetch()) {
                DataListEntry rec;
                readRow(st, rec.row, false);
                rows_.push_back(std::move(rec));
            }
        }
        {
            // Child rows are counted and read for the whole group, ignoring the table, the data
            // place and the filters.
            Statement count(tr, "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST "
                                "WHERE (GROUPID=:GROUPID)");
            count.setInt("GROUPID", groupId());
            count.open();
            if (count.fetch()) {
                children_.reserve(static_cast<std::size_t>(count.getInt("RECCNT")));
            }
            count.close();
        }
        // REC then PASNAME keeps each parent's children together in folder order.
        Statement st(tr, std::string("SELECT REC,ROWNO,") + kTopColumns +
                             " FROM CHILD_DATALIST WHERE (GROUPID=:GROUPID) ORDER BY REC,PASNAME");
        st.setInt("GROUPID", groupId());
        st.open();
        while (st.fetch()) {
            DataListRow child;
            readRow(st, child, true);
            // Copied rather than moved, because the same child is still passed to AttachToParent
            // on the next line.
            children_.push_back(child);
            AttachToParent(rows_, child);
        }
        guard.commit();
        return true;
    });
}

bool DataList::localDataPath(const std::string& folder, DataListRow& row) {
    // Set first, so on every return the row holds the requested folder unless a registered path
    // replaces it below.
    row.PASNAME = folder;
    if (serverListMode_) {
        return true;
    }
    if (TrimBlanks(folder).empty()) {
        return false;
    }
    if (!standalone()) {
        return true;
    }
    // Dispersed rows are member rows, looked up in CHILD_DATALIST.
    const bool child = row.GASSAN == MergeKind::Dispersed;
    Transaction& tr = connections_.systemTransaction();
    return ReportFailures(reporter_, error_log_tag::kDataListFolders, "", false, [&] {
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement count(tr, std::string("SELECT COUNT(REC) AS RECCNT FROM ") +
                                (child ? "CHILD_DATALIST" : "DATALIST") +
                                " WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
        count.setInt("GROUPID", groupId());
        // Both sides are upper-cased, so the match ignores case. On this side only ASCII letters
        // are changed.
        count.setText("PASNAME", AsciiUpper(folder));
        count.open();
        const int registered = count.fetch() ? count.getInt("RECCNT") : 0;
        count.close();
        // Only an unregistered folder that UniversalName leaves unchanged is taken apart as a
        // working folder.
        if (registered == 0 && UniversalName(folder) == folder) {
            // A working folder of a shared data set: <root>/<REC>[/<member>].
            const std::vector<std::string> parts = Components(folder);
            // A top row's REC is the last component; a member's is the next-to-last, under its own
            // folder name. Example: ".../0012/Member" as a child gives REC 12 and last "Member".
            // StrToIntDef turns a non-numeric part into 0.
            const std::size_t recIndex = child ? 2 : 1;
            if (parts.size() >= recIndex) {
                const std::int32_t rec = StrToIntDef(parts[parts.size() - recIndex], 0);
                const std::string last = parts.back();
                Statement st(tr, std::string("SELECT PASNAME FROM ") +
                                     (child ? "CHILD_DATALIST" : "DATALIST") + " WHERE (REC=:REC)");
                st.setInt("REC", rec);
                st.open();
                while (st.fetch()) {
                    const std::string pas = ToNativePath(st.getText("PASNAME"));
                    // All members of a data set share its REC, so the member is picked by
                    // comparing the last component of its registered path with the working
                    // folder's.
                    if (child && FileNamePart(WithoutTrailingSeparator(pas)) != last) {
                        continue;
                    }
                    // If no row matches, PASNAME keeps the folder and workFolder is left as it
                    // was.
                    row.PASNAME = pas;
                    rowPath(row);
                    break;
                }
            }
        }
        guard.commit();
        return true;
    });
}

bool DataList::lookUpRow(DataListLookUp mode, DataListRow& row, bool report) {
    const char* message = "データリストの取得に失敗しました。";
    if (serverListMode_) {
        return true;
    }
    // Kept before localDataPath replaces row.PASNAME, so it can be compared with each candidate's
    // working folder.
    const std::string requested = row.PASNAME;
    const bool child = row.GASSAN == MergeKind::Dispersed;
    if (mode == DataListLookUp::ByFolder && !localDataPath(requested, row)) {
        // An unresolvable folder leaves an empty row of the group, not the caller's old values.
        initRow(row, "");
        return false;
    }
    Transaction& tr = connections_.systemTransaction();
    return ReportFailuresIf(
        report, reporter_, error_log_tag::kDataListRowRead, message, false, [&] {
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            std::string sql =
                child ? std::string("SELECT REC,ROWNO,") + kTopColumns + " FROM CHILD_DATALIST"
                      : std::string("SELECT REC,0 AS ROWNO,") + kTopColumns + " FROM " + table_;
            if (mode == DataListLookUp::ByFolder) {
                sql += " WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";
            } else if (child) {
                sql += " WHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)";
            } else {
                sql += " WHERE (REC=:REC) AND (GROUPID=:GROUPID)";
                if (dataPlaceRec_ > 0) {
                    sql += " AND (DATAPLACEREC=:DATAPLACEREC)";
                }
            }
            Statement st(tr, sql);
            st.setInt("GROUPID", groupId());
            if (mode == DataListLookUp::ByFolder) {
                // By now this is the resolved registered path. The data place is not part of the
                // folder search.
                st.setText("PASNAME", AsciiUpper(row.PASNAME));
            } else {
                st.setInt("REC", row.REC);
                if (st.hasParam("ROWNO")) {
                    st.setInt("ROWNO", row.ROWNO);
                }
                if (st.hasParam("DATAPLACEREC")) {
                    st.setInt("DATAPLACEREC", dataPlaceRec_);
                }
            }
            st.open();
            // Each fetched row overwrites the output. By folder, several rows may match
            // case-insensitively, so the loop stops at the one whose working folder matches the
            // request, else the last one stays. When nothing is fetched the row is left as it was
            // and the answer is still true.
            while (st.fetch()) {
                readRow(st, row, child);
                if (mode == DataListLookUp::ByFolder &&
                    AsciiUpper(row.workFolder) == AsciiUpper(requested)) {
                    break;
                }
            }
            st.close();
            guard.commit();
            return true;
        });
}

void DataList::bindRow(Statement& st, const DataListRow& row) {
    st.setText("PASNAME", row.PASNAME);
    st.setText("ENTTEXT", row.ENTTEXT);
    st.setText("SHOUGOU", row.SHOUGOU);
    st.setInt("NETDRIVE", row.NETDRIVE);
    st.setInt("DATATYPE", row.DATATYPE);
    st.setInt("CODETYPE", row.CODETYPE);
    st.setInt("NENDO", row.NENDO);
    // A null date is bound as SQL NULL rather than as a date value.
    if (row.KISHU.isNull()) {
        st.setNull("KISHU");
    } else {
        st.setDate("KISHU", row.KISHU);
    }
    if (row.KIMATU.isNull()) {
        st.setNull("KIMATU");
    } else {
        st.setDate("KIMATU", row.KIMATU);
    }
    st.setInt("DATALOCK", row.DATALOCK);
    st.setInt("KYOYULOCK", row.KYOYULOCK);
    st.setInt("TANTOU", row.TANTOU);
    st.setInt("VER_MAJOR", row.VER_MAJOR);
    st.setInt("VER_MINOR1", row.VER_MINOR1);
    st.setInt("VER_MINOR2", row.VER_MINOR2);
    st.setText("VER_TEXT", row.VER_TEXT);
    st.setInt("UPDATE_LOCK", row.UPDATE_LOCK);
    // GASSAN is stored as MergeKindCode's number, not as the enum.
    st.setInt("GASSAN", MergeKindCode(row.GASSAN));
    st.setText("DATACODE", row.DATACODE);
    st.setInt("DATA_STATUS", row.DATA_STATUS);
    st.setText("YOBI1", row.YOBI1);
    st.setText("YOBI2", row.YOBI2);
    st.setText("YOBI3", row.YOBI3);
}

bool DataList::updateDataListRecord(const DataListRow& row, bool serverFlag, bool report) {
    const char* message = "データリストの更新に失敗しました。";
    if (serverListMode_) {
        return true;
    }
    // Rejected before any database work, and nothing is reported.
    if (row.REC == 0 || TrimBlanks(row.PASNAME).empty()) {
        return false;
    }
    if (row.GASSAN == MergeKind::Dispersed) {
        // The server flag is not passed on; the child path always writes with false.
        return updateDataListChildRecord(row, report);
    }
    Transaction& tr = connections_.systemTransaction();
    return ReportFailuresIf(
        report, reporter_, error_log_tag::kDataListRowWrite, message, false, [&] {
            TransactionGuard guard(tr);
            std::string sql = "UPDATE " + table_ + " " + kSetList + "WHERE (REC=:REC)";
            if (dataPlaceRec_ > 0) {
                sql += " AND (DATAPLACEREC=:DATAPLACEREC)";
            }
            if (!standalone()) {
                // Another session may have renumbered the rows since this
                // one was read: a row written back by its old REC alone
                // would overwrite the data set that now holds that number.
                sql += " AND (PASNAME=:PASNAME)";
            }
            Statement st(tr, sql);
            bindRow(st, row);
            st.setInt("REC", row.REC);
            if (st.hasParam("DATAPLACEREC")) {
                st.setInt("DATAPLACEREC", dataPlaceRec_);
            }
            st.execute();
            // The blank-name, no-period test runs in the same transaction as the update, so both
            // commit or neither does.
            if (TrimBlanks(row.SHOUGOU).empty() && row.KISHU.isNull() && row.KIMATU.isNull()) {
                // An area no longer in use keeps no member data sets.
                Statement del(tr, "DELETE FROM CHILD_DATALIST WHERE REC=:REC AND GROUPID=:GROUPID");
                del.setInt("REC", row.REC);
                del.setInt("GROUPID", groupId());
                del.execute();
            }
            if (row.NETDRIVE == 1 && serverListWriter_) {
                // Runs inside the guarded transaction, so an exception from the writer leaves the
                // update uncommitted.
                serverListWriter_(row, serverFlag);
            }
            guard.commit();
            return true;
        });
}

bool DataList::updateDataListChildRecord(const DataListRow& child, bool report) {
    const char* message = "(子)データリストの更新に失敗しました。";
    if (!standalone() || serverListMode_) {
        return true;
    }
    if (TrimBlanks(child.PASNAME).empty()) {
        return false;
    }
    Transaction& tr = connections_.systemTransaction();
    return ReportFailuresIf(
        report, reporter_, error_log_tag::kDataListChildWrite, message, false, [&] {
            TransactionGuard guard(tr);
            // The count decides the statement: an existing REC/ROWNO/GROUPID is updated, a missing
            // one inserted.
            Statement count(tr, "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST "
                                "WHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID");
            count.setInt("REC", child.REC);
            count.setInt("ROWNO", child.ROWNO);
            count.setInt("GROUPID", groupId());
            count.open();
            const bool present = count.fetch() && count.getInt("RECCNT") > 0;
            count.close();
            Statement st(
                tr, present ? std::string("UPDATE CHILD_DATALIST ") + kSetList +
                                  "WHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID"
                            : std::string(
                                  "INSERT INTO CHILD_DATALIST(REC,ROWNO,GROUPID,ENTTEXT,SHOUGOU,"
                                  "PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,"
                                  "KISHU,KIMATU,DATALOCK,TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,"
                                  "VER_TEXT,KYOYULOCK,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,"
                                  "YOBI1,YOBI2,YOBI3) "
                                  "VALUES(:REC,:ROWNO,:GROUPID,:ENTTEXT,:SHOUGOU,:PASNAME,"
                                  ":NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,:KISHU,:KIMATU,"
                                  ":DATALOCK,:TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,"
                                  ":VER_TEXT,:KYOYULOCK,:UPDATE_LOCK,:GASSAN,:DATACODE,"
                                  ":DATA_STATUS,:YOBI1,:YOBI2,:YOBI3)"));
            bindRow(st, child);
            // The keys are bound after bindRow because kSetList leaves them out. Both the UPDATE
            // and the INSERT need them.
            st.setInt("REC", child.REC);
            st.setInt("ROWNO", child.ROWNO);
            st.setInt("GROUPID", groupId());
            st.execute();
            if (child.NETDRIVE == 1 && serverListWriter_) {
                serverListWriter_(child, false);
            }
            guard.commit();
            return true;
        });
}

bool DataList::readChildRows(DataListEntry& rec, bool report) {
    const char* message = "(子)データリストの取得に失敗しました。";
    rec.children.clear();
    rec.childCount = 0;
    // childCount is already 0 here, so every early return leaves the entry with no children.
    if (!standalone() || serverListMode_ || rec.row.GASSAN == MergeKind::Normal ||
        !IsTopKind(rec.row.GASSAN)) {
        return true;
    }
    Transaction& tr = connections_.systemTransaction();
    return ReportFailuresIf(
        report, reporter_, error_log_tag::kDataListChildRead, message, false, [&] {
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            Statement count(tr, "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST "
                                "WHERE (REC=:REC) AND (GROUPID=:GROUPID)");
            count.setInt("REC", rec.row.REC);
            count.setInt("GROUPID", groupId());
            count.open();
            if (count.fetch()) {
                rec.children.reserve(static_cast<std::size_t>(count.getInt("RECCNT")));
            }
            count.close();
            Statement st(tr, std::string("SELECT REC,ROWNO,") + kTopColumns +
                                 " FROM CHILD_DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID) "
                                 "ORDER BY PASNAME");
            st.setInt("REC", rec.row.REC);
            st.setInt("GROUPID", groupId());
            st.open();
            while (st.fetch()) {
                DataListRow child;
                readRow(st, child, true);
                rec.children.push_back(std::move(child));
            }
            // Kept equal to the number of children just read.
            rec.childCount = static_cast<std::int32_t>(rec.children.size());
            guard.commit();
            return true;
        });
}

void DataList::deleteDataListChildRecord(const DataListRow& row, bool report) {
    const char* message = "(子)データリストの削除に失敗しました。";
    // Returns without a result or a report: a caller cannot tell a skip from a deletion.
    if (!standalone() || serverListMode_ || TrimBlanks(row.PASNAME).empty()) {
        return;
    }
    const bool child = row.GASSAN == MergeKind::Dispersed;
    Transaction& tr = connections_.systemTransaction();
    ReportFailuresIf(report, reporter_, error_log_tag::kDataListChildDelete, message, false, [&] {
        TransactionGuard guard(tr);
        // A Dispersed row deletes only its own REC/ROWNO entry; any other row deletes all children
        // of its REC.
        Statement del(tr, child ? "DELETE FROM CHILD_DATALIST "
                                  "WHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID"
                                : "DELETE FROM CHILD_DATALIST WHERE REC=:REC AND GROUPID=:GROUPID");
        del.setInt("REC", row.REC);
        if (child) {
            del.setInt("ROWNO", row.ROWNO);
        }
        del.setInt("GROUPID", groupId());
        del.execute();
        if (row.NETDRIVE == 1) {
            const std::string folder = WithoutTrailingSeparator(row.PASNAME);
            // The folder name is data: it goes in as a parameter, its
            // wildcards escaped, so a quote or "%" in it changes nothing.
            Statement server(
                tr, child ? "DELETE FROM CHILD_SERVERDATALIST WHERE GROUPID=:GROUPID AND "
                            "DRIVELETTER=:DRIVELETTER AND PASNAME=:PASNAME"
                          : "DELETE FROM CHILD_SERVERDATALIST WHERE GROUPID=:GROUPID AND "
                            "DRIVELETTER=:DRIVELETTER AND PASNAME LIKE :PATTERN ESCAPE '\\'");
            server.setInt("GROUPID", groupId());
            // PASNAME is non-blank here, so it has a first character to use as the drive letter.
            server.setText("DRIVELETTER", row.PASNAME.substr(0, 1));
            if (child) {
                server.setText("PASNAME", row.PASNAME);
            } else {
                // The separator is added before "%", so "C:\A" matches "C:\A\x" but not "C:\AB\x".
                // A child entry is matched by its PASNAME exactly as stored.
                server.setText("PATTERN", EscapeLike(WithTrailingSeparator(folder)) + "%");
            }
            server.execute();
        }
        guard.commit();
        return true;
    });
}

void DataList::initRow(DataListRow& row, const std::string& folder) const {
    row = DataListRow{};
    row.GROUPID = groupId();
    // NENDO 1 is the only non-empty default. rowPath then sets workFolder to the folder without
    // its trailing separator.
    row.NENDO = 1;
    row.PASNAME = folder;
    rowPath(row);
}

void DataList::rowFromInfo(const DataSetState& info, DataListRow& row) const {
    // REC, ROWNO, NETDRIVE and PASNAME are not copied from the state information: they keep the
    // row's own values.
    const AppContext& context = context_;
    row.ENTTEXT = info.dataListName;
    row.DATACODE = info.code;
    row.SHOUGOU = info.tradeName;
    row.NENDO = info.fiscalYear;
    // A text that does not parse leaves a default-constructed Date.
    row.KISHU = Date::parse(info.periodStart).value_or(Date{});
    row.KIMATU = Date::parse(info.periodEnd).value_or(Date{});
    row.periodText = periodText(row.KISHU, row.KIMATU);
    row.DATATYPE = info.dataType;
    row.CODETYPE = info.codeType;
    row.TANTOU = info.personInCharge;
    row.VER_MAJOR = info.versionMajor;
    row.VER_MINOR1 = info.versionMinor1;
    row.VER_MINOR2 = info.versionMinor2;
    row.VER_TEXT = info.version2;
    row.UPDATE_LOCK = info.updateLock;
    row.DATALOCK = 0;
    if (info.status == DataStatus::Locked && info.opCode != 0) {
        // Example: group 3 gives base 30000, so opCode 30015 gives DATALOCK 15. For group 0 or
        // below the base is not positive, and opCode is kept as is, which also avoids a modulo by
        // zero.
        const std::int32_t groupBase = groupId() * 10000;
        row.DATALOCK = groupBase > 0 ? info.opCode % groupBase : info.opCode;
    }
    // 1 only when the shared data set is in use by the signed-on operator; otherwise 0.
    row.KYOYULOCK =
        info.shareStatus == DataStatus::InUse && info.shareOpCode == context.signedOnOperator.code
            ? 1
            : 0;
    // A ROWNO above 0 marks a member row. Otherwise GASSAN keeps its value.
    if (row.ROWNO > 0) {
        row.GASSAN = MergeKind::Dispersed;
    }
    const std::string name = TrimBlanks(row.ENTTEXT);
    // A blank name, or a shared row still bearing a placeholder name, is shown by its trade name.
    if (name.empty() || (row.NETDRIVE == 1 && (name == kEmptyAreaName || name == kNewAreaName))) {
        row.ENTTEXT = row.SHOUGOU;
    }
    row.displayName = row.ENTTEXT;
    rowPath(row);
}

void DataList::renumberRecs() {
    if (standalone() || serverListMode_) {
        return;
    }
    Transaction& tr = connections_.systemTransaction();
    // There is no ReportFailures here: a database error rolls back through the guard and reaches
    // the caller.
    TransactionGuard guard(tr);
    const std::string place =
        dataPlaceRec_ > 0 ? " AND (DATAPLACEREC=" + std::to_string(dataPlaceRec_) + ")" : "";
    struct Numbered {
        std::int32_t rec;
        std::string folder;
    };
    std::vector<Numbered> rows;
    {
        // All rows above the fixed range are read before any is moved, so the updates do not
        // disturb the scan.
        Statement st(tr, "SELECT REC,PASNAME FROM " + table_ + " WHERE (REC>:REC)" + place +
                             " ORDER BY REC");
        st.setInt("REC", kLastFixedRec);
        st.open();
        while (st.fetch()) {
            rows.push_back({st.getInt("REC"), st.getText("PASNAME")});
        }
        st.close();
    }
    // Example: RECs 121, 123 and 130 become 121, 122 and 123. With distinct RECs in ascending
    // order, no new number is ever above the old one.
    std::int32_t expected = kLastFixedRec + 1;
    for (const Numbered& row : rows) {
        if (row.rec != expected) {
            // The folder too: a row another session moved meanwhile stays.
            Statement st(tr, "UPDATE " + table_ +
                                 " SET REC=:NEWREC WHERE (REC=:OLDREC) AND (PASNAME=:PASNAME)" +
                                 place);
            st.setInt("NEWREC", expected);
            st.setInt("OLDREC", row.rec);
            st.setText("PASNAME", row.folder);
            st.execute();
        }
        // Advances even when the update matched nothing because the folder changed. That number
        // stays unused, and the unmoved row keeps its old REC.
        ++expected;
    }
    guard.commit();
}

std::int32_t DataList::findRecByPath(const std::string& folder) {
    Transaction& tr = connections_.systemTransaction();
    try {
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        // The match is exact and case-sensitive, and there is no GROUPID condition, unlike the
        // UPPER comparisons in lookUpRow and localDataPath.
        std::string sql = "SELECT REC FROM " + table_ + " WHERE (PASNAME=:PASNAME)";
        if (dataPlaceRec_ > 0) {
            sql += " AND (DATAPLACEREC=:DATAPLACEREC)";
        }
        Statement st(tr, sql);
        st.setText("PASNAME", folder);
        if (st.hasParam("DATAPLACEREC")) {
            st.setInt("DATAPLACEREC", dataPlaceRec_);
        }
        st.open();
        // Only the first fetched row counts.
        const std::int32_t rec = st.fetch() ? st.getInt("REC") : 0;
        st.close();
        guard.commit();
        return rec;
    } catch (const std::exception&) {
        return 0;
    }
}

bool DataList::sharedPathOfFolder(const std::string& folder, std::string& sharePath,
                                  std::int32_t& shareLock, std::int32_t& netDrive) {
    // The start-up's conversion, told this list's connection kind.
    ConnectionSettings settings = context_.connectionSettings;
    settings.kind = connectionKind_;
    const SharePathInfo info =
        verda::ConvLocalPathToSharePath(settings, connections_, reporter_, folder);
    // The outputs are assigned from the result even when ok is false.
    sharePath = info.sharePath;
    shareLock = info.shareLock;
    netDrive = info.netDrive;
    return info.ok;
}

} // namespace verda
