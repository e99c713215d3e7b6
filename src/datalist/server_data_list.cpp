/*
 * Keeps the system database's shared server list in step with the folders of a shared folder and
 * reads it back for the shared data selection. Top rows live in SERVERDATALIST, and members in
 * CHILD_SERVERDATALIST under their parent's REC. load can first call rescan, which deletes the
 * folder's rows and rebuilds them from the directories on disk; it then reads named rows, then
 * empty rows, then attaches members. The update methods write single rows by PASNAME, inserting
 * when none matches. newFolderName derives the next "svNNNN" from the highest PASNAME already
 * registered.
 */
#include "datalist/server_data_list.h"

#include "common/text_number.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/operator_session.h"
#include "data/report_failures.h"
#include "datalist/data_list.h"
#include "datalist/period_text.h"
#include "db/like_pattern.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace verda {

namespace {

// Name given to a folder without a data set; load also treats it as an empty row and sorts it
// last.
constexpr const char* kEmptyArea = "空き領域";
constexpr const char* kNewArea = "新しい領域";

// Shared column list for every SELECT and INSERT; kValues and kSetList must name the same columns
// in the same order, since bindRow fills them by name.
constexpr const char* kColumns =
    "ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,"
    "TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,"
    "YOBI1,YOBI2,YOBI3";

constexpr const char* kValues =
    ":ENTTEXT,:SHOUGOU,:PASNAME,:NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,:KISHU,:KIMATU,:DATALOCK,"
    ":KYOYULOCK,:TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,:UPDATE_LOCK,:GASSAN,"
    ":DATACODE,:DATA_STATUS,:YOBI1,:YOBI2,:YOBI3";

constexpr const char* kSetList =
    "SET ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,PASNAME=:PASNAME,NETDRIVE=:NETDRIVE,"
    "DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,NENDO=:NENDO,KISHU=:KISHU,KIMATU=:KIMATU,"
    "DATALOCK=:DATALOCK,KYOYULOCK=:KYOYULOCK,TANTOU=:TANTOU,"
    "VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,"
    "UPDATE_LOCK=:UPDATE_LOCK,GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=:DATA_STATUS,"
    "YOBI1=:YOBI1,YOBI2=:YOBI2,YOBI3=:YOBI3 ";

/// The rows of one shared folder: of its drive and group, below the folder.
constexpr const char* kOfFolder =
    " WHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID) AND (PASNAME STARTING WITH :BELOW)";

// Builds the ORDER BY for named rows, applying the direction to every column; e.g. Name with
// descending gives "ORDER BY ENTTEXT DESC,PASNAME DESC".
std::string OrderOf(DataListSortKey key, bool descending) {
    const char* d = descending ? " DESC" : "";
    const auto two = [d](const char* a, const char* b) {
        return std::string("ORDER BY ") + a + d + "," + b + d;
    };
    switch (key) {
    case DataListSortKey::Name:
        return two("ENTTEXT", "PASNAME");
    case DataListSortKey::FiscalYear:
        return two("NENDO", "PASNAME");
    case DataListSortKey::PeriodStart:
        return two("KISHU", "PASNAME");
    // Version orders by all three version parts, then REC as the tie-breaker.
    case DataListSortKey::Version:
        return std::string("ORDER BY VER_MAJOR") + d + ",VER_MINOR1" + d + ",VER_MINOR2" + d +
               ",REC" + d;
    case DataListSortKey::Code:
        return two("DATACODE", "REC");
    // Folder and the keys without their own ordering fall through to the PASNAME ordering below.
    case DataListSortKey::Folder:
    case DataListSortKey::CallerOrder:
    case DataListSortKey::RecordNumber:
        break;
    }
    return std::string("ORDER BY PASNAME") + d;
}

/// The subfolders of a folder, by name.
std::vector<std::string> Subfolders(const std::string& folder) {
    // A missing or unreadable folder sets ec instead of throwing, so the result is simply empty.
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec)) {
            found.push_back(entry.path().string());
        }
    }
    // Sorted by full path, so top RECs and member ROWNOs follow name order.
    std::sort(found.begin(), found.end());
    return found;
}

/// The folder with one trailing separator: the prefix of its rows' folders.
std::string Below(const std::string& sharedFolder) {
    // Forcing exactly one trailing separator keeps STARTING WITH from also matching a sibling such
    // as "zaltozaimu2".
    return WithTrailingSeparator(WithoutTrailingSeparator(sharedFolder));
}

} // namespace

ServerDataList::ServerDataList(const AppContext& context, DatabaseConnections& connections,
                               DataSetStateFile& stateFile, DbErrorReporter& reporter,
                               const OperatorSession& operatorSession)
    : context_(context), connections_(connections), stateFile_(stateFile), reporter_(reporter),
      operatorSession_(operatorSession) {}

std::int32_t ServerDataList::groupId() const {
    return context_.connectionSettings.groupNumber;
}

// For a path such as "/mnt/office/zaltozaimu" this is "/"; an empty path gives an empty string.
std::string ServerDataList::driveLetter(const std::string& sharedFolder) {
    return sharedFolder.substr(0, 1);
}

std::string ServerDataList::periodText(const DataListRow& row) const {
    // Both period ends null marks a row with no data, shown as a bare tilde instead of a formatted
    // period.
    if (row.KISHU.isNull() && row.KIMATU.isNull()) {
        // An area without data.
        return "～";
    }
    return FormatPeriod(row.KISHU, row.KIMATU, operatorSession_.eras(),
                        operatorSession_.sysDef().showsJapaneseEra());
}

// Builds the stored row of one folder on the share; rowNo 0 makes a top row and rowNo above 0
// makes a member (GASSAN Dispersed).
DataListRow ServerDataList::rowOfFolder(const std::string& folder, std::int32_t rowNo) const {
    DataListRow row;
    row.GROUPID = groupId();
    row.ROWNO = rowNo;
    row.PASNAME = folder;
    row.NETDRIVE = 1;
    row.GASSAN = rowNo > 0 ? MergeKind::Dispersed : MergeKind::Normal;
    // Only a folder holding the data set file gets facts from the state file; any other folder
    // keeps the defaults and becomes an empty area below.
    if (FileExists(JoinPath(folder, connections_.dataSetFile()))) {
        // The state file gives the facts; the database is not opened.
        const DataSetState info = stateFile_.readFile(folder);
        DataList list(context_, connections_, reporter_, operatorSession_);
        list.rowFromInfo(info, row);
        // Members stay Dispersed whatever their state file says; a top row takes its merge kind
        // from the file.
        row.GASSAN = rowNo > 0 ? MergeKind::Dispersed : MergeKindFromCode(info.mergeKind);
        row.DATA_STATUS = info.status == DataStatus::Damaged ? 1 : 0;
        row.KYOYULOCK = info.shareStatus == DataStatus::InUse ? 1 : 0;
    }
    // A blank name (no state file, or one without a name) makes the row an empty area with fiscal
    // year 0.
    if (TrimBlanks(row.ENTTEXT).empty()) {
        row.ENTTEXT = kEmptyArea;
        row.NENDO = 0;
    }
    // Set again after rowFromInfo, so the folder path and network flag are what the row ends with,
    // whatever the state file gave.
    row.NETDRIVE = 1;
    row.PASNAME = folder;
    row.workFolder = folder;
    row.displayName = row.ENTTEXT;
    row.periodText = periodText(row);
    return row;
}

// Any database error throws out of here; load catches it through ReportFailures, and the guard
// does not commit in that case.
void ServerDataList::rescan(const std::string& sharedFolder) {
    Transaction& tr = connections_.systemTransaction();
    TransactionGuard guard(tr);
    const std::string drive = driveLetter(sharedFolder);
    // Members are deleted before their top rows; both deletions cover only this drive, group and
    // shared folder.
    for (const char* table : {"CHILD_SERVERDATALIST", "SERVERDATALIST"}) {
        Statement del(tr, std::string("DELETE FROM ") + table + kOfFolder);
        del.setText("DRIVELETTER", drive);
        del.setInt("GROUPID", groupId());
        del.setText("BELOW", Below(sharedFolder));
        del.execute();
    }
    // Numbering continues from the highest REC of the whole drive and group, not just this folder,
    // so new rows never reuse a REC held by another shared folder on the same drive.
    std::int32_t rec = 0;
    {
        Statement max(tr, "SELECT MAX(REC) AS REC FROM SERVERDATALIST "
                          "WHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)");
        max.setText("DRIVELETTER", drive);
        max.setInt("GROUPID", groupId());
        max.open();
        if (max.fetch() && !max.isNull("REC")) {
            rec = max.getInt("REC");
        }
        max.close();
    }
    Statement top(tr, std::string("INSERT INTO SERVERDATALIST(REC,GROUPID,DRIVELETTER,") +
                          kColumns + ") VALUES(:REC,:GROUPID,:DRIVELETTER," + kValues + ")");
    Statement child(tr,
                    std::string("INSERT INTO CHILD_SERVERDATALIST(REC,ROWNO,GROUPID,DRIVELETTER,") +
                        kColumns + ") VALUES(:REC,:ROWNO,:GROUPID,:DRIVELETTER," + kValues + ")");
    // Example: subfolders "sv0001" and "sv0002" with max REC 5 become RECs 6 and 7; the members of
    // sv0001 get REC 6 with ROWNO 1, 2, … in name order.
    for (const std::string& folder : Subfolders(WithoutTrailingSeparator(sharedFolder))) {
        ++rec;
        const DataListRow row = rowOfFolder(folder, 0);
        // The two INSERT statements are prepared once and rebound for each folder; REC, GROUPID
        // and DRIVELETTER are set after bindRow so they override anything it bound.
        DataList::bindRow(top, row);
        top.setInt("REC", rec);
        top.setInt("GROUPID", groupId());
        top.setText("DRIVELETTER", drive);
        top.execute();
        std::int32_t rowNo = 0;
        for (const std::string& member : Subfolders(folder)) {
            const DataListRow memberRow = rowOfFolder(member, ++rowNo);
            DataList::bindRow(child, memberRow);
            child.setInt("REC", rec);
            child.setInt("ROWNO", rowNo);
            child.setInt("GROUPID", groupId());
            child.setText("DRIVELETTER", drive);
            child.execute();
        }
    }
    guard.commit();
}

bool ServerDataList::load(bool rescanFolders, const std::string& sharedFolder,
                          DataListSortKey sortKey, bool descending) {
    rows_.clear();
    // A blank shared folder is not an error: the list stays empty and the result is true.
    if (TrimBlanks(sharedFolder).empty()) {
        return true;
    }
    const std::string drive = driveLetter(sharedFolder);
    Transaction& tr = connections_.systemTransaction();
    return ReportFailures(
        reporter_, error_log_tag::kServerListLoad, "共有データリストの取得に失敗しました。", false,
        [&] {
            // The rescan commits its own transaction before the reading transaction below starts.
            if (rescanFolders) {
                rescan(sharedFolder);
            }
            // Reading only, so the guard commits even when unwinding on an error.
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            const auto bind = [&](Statement& st) {
                st.setText("DRIVELETTER", drive);
                st.setInt("GROUPID", groupId());
                st.setText("BELOW", Below(sharedFolder));
                // Only the two row queries contain :EMPTY and :NEW; the count and member queries
                // lack them, so they are bound only when present.
                if (st.hasParam("EMPTY")) {
                    st.setText("EMPTY", kEmptyArea);
                    st.setText("NEW", kNewArea);
                }
            };
            const auto read = [&](Statement& st, DataListRow& row, bool child) {
                row = ReadDataListColumns(st, child, RowTextReading::Strict);
                row.GROUPID = groupId();
                row.workFolder = row.PASNAME;
                row.periodText = periodText(row);
                row.displayName = row.ENTTEXT;
            };
            {
                Statement count(tr, std::string("SELECT COUNT(REC) AS RECCNT FROM SERVERDATALIST") +
                                        kOfFolder);
                bind(count);
                count.open();
                if (count.fetch()) {
                    // The count only sizes the reservation; rows_ is filled by the queries below.
                    rows_.reserve(static_cast<std::size_t>(count.getInt("RECCNT")));
                }
                count.close();
            }
            const std::string select =
                std::string("SELECT REC,") + kColumns + " FROM SERVERDATALIST" + kOfFolder;
            // Named rows come first in the chosen order, then empty rows ("", 空き領域, 新しい領域) always
            // by PASNAME, so empty areas end the list.
            for (const std::string& sql :
                 {select + " AND (ENTTEXT<>'' AND ENTTEXT<>:EMPTY AND ENTTEXT<>:NEW) " +
                      OrderOf(sortKey, descending),
                  select +
                      " AND (ENTTEXT='' OR ENTTEXT=:EMPTY OR ENTTEXT=:NEW) ORDER BY PASNAME"}) {
                Statement st(tr, sql);
                bind(st);
                st.open();
                while (st.fetch()) {
                    DataListEntry entry;
                    read(st, entry.row, false);
                    rows_.push_back(std::move(entry));
                }
            }
            // Members are read after all top rows so that AttachToParent can find each parent in
            // rows_; ordering by REC then PASNAME keeps a parent's members in folder order.
            Statement st(tr, std::string("SELECT REC,ROWNO,") + kColumns +
                                 " FROM CHILD_SERVERDATALIST" + kOfFolder +
                                 " ORDER BY REC,PASNAME");
            bind(st);
            st.open();
            while (st.fetch()) {
                DataListRow child;
                read(st, child, true);
                // Every member row is treated as Dispersed regardless of what was stored.
                child.GASSAN = MergeKind::Dispersed;
                AttachToParent(rows_, child);
            }
            guard.commit();
            return true;
        });
}

// Finds the row by exact PASNAME on the drive and group; REC and ROWNO are not in the SET list, so
// an existing row keeps its numbering.
bool ServerDataList::updateExistingEntry(Transaction& tr, const char* table,
                                         const std::string& drive, const DataListRow& entry) {
    const std::string where =
        " WHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID) AND (PASNAME=:PASNAME)";
    Statement count(tr, std::string("SELECT COUNT(REC) AS RECCNT FROM ") + table + where);
    count.setText("DRIVELETTER", drive);
    count.setInt("GROUPID", groupId());
    count.setText("PASNAME", entry.PASNAME);
    count.open();
    // More than one matching row counts as present, and the UPDATE then rewrites all of them.
    const bool present = count.fetch() && count.getInt("RECCNT") > 0;
    count.close();
    if (!present) {
        return false;
    }
    Statement st(tr, std::string("UPDATE ") + table + " " + kSetList + where);
    DataList::bindRow(st, entry);
    st.setText("DRIVELETTER", drive);
    st.setInt("GROUPID", groupId());
    st.execute();
    return true;
}

bool ServerDataList::updateServerDataListRecord(const DataListRow& row, bool report) {
    // The trailing separator is removed so the PASNAME stored matches the form rescan stores.
    const std::string folder = WithoutTrailingSeparator(row.PASNAME);
    // A blank folder returns false without opening a transaction or reporting anything.
    if (TrimBlanks(folder).empty()) {
        return false;
    }
    Transaction& tr = connections_.systemTransaction();
    return ReportFailuresIf(
        report, reporter_, error_log_tag::kServerListRowWrite,
        "共有データリストの更新に失敗しました。", false, [&] {
            TransactionGuard guard(tr);
            const std::string drive = driveLetter(folder);
            DataListRow entry = row;
            entry.PASNAME = folder;
            // Every server list entry is stored as being on a network drive.
            entry.NETDRIVE = 1;
            if (!updateExistingEntry(tr, "SERVERDATALIST", drive, entry)) {
                Statement max(tr, "SELECT MAX(REC) AS REC FROM SERVERDATALIST "
                                  "WHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)");
                max.setText("DRIVELETTER", drive);
                max.setInt("GROUPID", groupId());
                max.open();
                // Example: the highest REC of the drive and group is 7, so the new row gets 8;
                // with no rows yet it gets 1.
                const std::int32_t rec = max.fetch() && !max.isNull("REC") ? max.getInt("REC") : 0;
                max.close();
                Statement st(tr, std::string("INSERT INTO SERVERDATALIST(REC,GROUPID,"
                                             "DRIVELETTER,") +
                                     kColumns + ") VALUES(:REC,:GROUPID,:DRIVELETTER," + kValues +
                                     ")");
                DataList::bindRow(st, entry);
                st.setInt("REC", rec + 1);
                st.setInt("GROUPID", groupId());
                st.setText("DRIVELETTER", drive);
                st.execute();
            }
            guard.commit();
            return true;
        });
}

bool ServerDataList::updateServerDataListChildRecord(const DataListRow& child, bool report) {
    // Same flow as the top row update, but a new member takes its parent's REC instead of a fresh
    // one.
    const std::string folder = WithoutTrailingSeparator(child.PASNAME);
    if (TrimBlanks(folder).empty()) {
        return false;
    }
    Transaction& tr = connections_.systemTransaction();
    return ReportFailuresIf(
        report, reporter_, error_log_tag::kServerListChildWrite,
        "共有(子)データリストの更新に失敗しました。", false, [&] {
            TransactionGuard guard(tr);
            const std::string drive = driveLetter(folder);
            DataListRow entry = child;
            entry.PASNAME = folder;
            entry.NETDRIVE = 1;
            // A member is always written as Dispersed, whatever the caller's row says.
            entry.GASSAN = MergeKind::Dispersed;
            if (!updateExistingEntry(tr, "CHILD_SERVERDATALIST", drive, entry)) {
                // The member belongs to the entry of its parent folder.
                Statement parent(tr, "SELECT REC FROM SERVERDATALIST WHERE (DRIVELETTER="
                                     ":DRIVELETTER) AND (GROUPID=:GROUPID) AND (PASNAME=:PASNAME)");
                parent.setText("DRIVELETTER", drive);
                parent.setInt("GROUPID", groupId());
                parent.setText("PASNAME", ParentFolder(folder));
                parent.open();
                // With no parent entry for the folder above, the member is inserted with REC 0.
                const std::int32_t rec = parent.fetch() ? parent.getInt("REC") : 0;
                parent.close();
                Statement st(tr, std::string("INSERT INTO CHILD_SERVERDATALIST(REC,ROWNO,GROUPID,"
                                             "DRIVELETTER,") +
                                     kColumns + ") VALUES(:REC,:ROWNO,:GROUPID,:DRIVELETTER," +
                                     kValues + ")");
                DataList::bindRow(st, entry);
                st.setInt("REC", rec);
                // ROWNO comes from the caller's row unchanged; no next number is computed.
                st.setInt("ROWNO", entry.ROWNO);
                st.setInt("GROUPID", groupId());
                st.setText("DRIVELETTER", drive);
                st.execute();
            }
            guard.commit();
            return true;
        });
}

bool ServerDataList::updateEntry(const DataListRow& row, bool report) {
    // Merge kind alone picks the table; a Dispersed row goes to CHILD_SERVERDATALIST.
    return row.GASSAN == MergeKind::Dispersed ? updateServerDataListChildRecord(row, report)
                                              : updateServerDataListRecord(row, report);
}

std::string ServerDataList::newFolderName(const std::string& sharedFolder, std::int32_t step) {
    // Stays 0 when nothing matches or the highest name does not end in a number, so the first name
    // is "sv" plus step padded.
    std::int32_t number = 0;
    try {
        Transaction& tr = connections_.systemTransaction();
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        // The folder is data: a parameter with its wildcards escaped.
        Statement st(tr, "SELECT MAX(PASNAME) AS PASNAME FROM SERVERDATALIST "
                         "WHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID) "
                         "AND (PASNAME LIKE :PATTERN ESCAPE '\\')");
        st.setText("DRIVELETTER", driveLetter(sharedFolder));
        st.setInt("GROUPID", groupId());
        // The LIKE pattern is "<shared folder>/sv%" with the folder's own % and _ escaped.
        st.setText("PATTERN",
                   EscapeLike(JoinPath(WithoutTrailingSeparator(sharedFolder), "sv")) + "%");
        st.open();
        if (st.fetch() && !st.isNull("PASNAME")) {
            const std::string highest = st.getText("PASNAME");
            // MAX compares names as text, which matches numeric order only while every number has
            // four digits; e.g. ".../sv0012" gives 12.
            number = StrToIntDef(highest.size() >= 4 ? highest.substr(highest.size() - 4) : "", 0);
        }
        st.close();
        guard.commit();
    } catch (const std::exception&) {
        // Any failure of the read, including opening the transaction, falls back to the first
        // name.
        return "sv0001";
    }
    char buffer[24];
    // "%.4d" pads to at least four digits: 12 plus step 1 gives "sv0013", and 10000 gives
    // "sv10000".
    std::snprintf(buffer, sizeof buffer, "sv%.4d", number + step);
    return buffer;
}

void InstallServerListWriter(ServerDataList& serverList, DataList& list) {
    // The writer's second argument is ignored: errors are always reported, and the result is
    // dropped so the data list's own write goes on.
    list.setServerListWriter(
        [&serverList](const DataListRow& row, bool) { serverList.updateEntry(row, true); });
}

} // namespace verda
