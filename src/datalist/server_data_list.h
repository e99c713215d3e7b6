#pragma once

#include "datalist/data_list_row.h"

#include <cstdint>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DataSetStateFile;
class DbErrorReporter;
class OperatorSession;
class Transaction;

/// The shared server list of the system database (SERVERDATALIST, members
/// in CHILD_SERVERDATALIST): one row per folder of a shared folder, as the
/// shared data selection lists them.
///
/// A shared folder is the folder "zaltozaimu" at the top of a mounted
/// network share (SMB/CIFS or NFS), e.g. "/mnt/office/zaltozaimu". Its rows
/// carry the first character of the shared folder as DRIVELETTER and are
/// told apart from the rows of other shares by their PASNAME, which lies
/// below the shared folder.
///
/// Database errors are reported through the error reporter with the tag
/// "TDataSentakuListCtl.<operation>" where an operation takes a report flag true, and passed on
/// otherwise.
class ServerDataList {
public:
    /// The folder a shared drive holds at its top.
    static constexpr const char* kSharedFolderName = "zaltozaimu";

    /// Every service outlives the list; the state files give the facts of a
    /// rescanned folder, the operator session the form of the period texts.
    ServerDataList(const AppContext& context, DatabaseConnections& connections,
                   DataSetStateFile& stateFile, DbErrorReporter& reporter,
                   const OperatorSession& operatorSession);

    /// DRIVELETTER of the rows of a shared folder: its first character.
    static std::string driveLetter(const std::string& sharedFolder);

    /// Fills the loaded list from the shared server list of the shared
    /// folder: the named rows in the order of sortKey (Name, FiscalYear,
    /// PeriodStart, Folder, Version, Code; others by PASNAME), then the
    /// empty rows ("" "空き領域" "新しい領域") by PASNAME, each with its
    /// members. With rescan the folder's rows are first rebuilt from the
    /// folders on the share: one row per subfolder and one member per
    /// subfolder of those; a folder holding a data set takes its facts from
    /// its state file, any other becomes an empty row "空き領域". False after
    /// a reported failure ("共有データリストの取得に失敗しました。"); the rows
    /// read so far stay.
    bool load(bool rescan, const std::string& sharedFolder, DataListSortKey sortKey,
              bool descending);

    const DataListEntries& rows() const { return rows_; }
    DataListEntries& rows() { return rows_; }

    /// Writes a top row's entry (found by PASNAME; a new entry gets the next
    /// REC of the drive and group): true when written; false for an empty
    /// PASNAME or a reported error "共有データリストの更新に失敗しました。".
    bool updateServerDataListRecord(const DataListRow& row, bool report);
    /// Writes a member's entry (found by PASNAME; a new entry takes the REC
    /// of its parent folder's entry): true when written; false for an empty
    /// PASNAME or a reported error ("共有(子)データリストの更新に失敗しました。").
    bool updateServerDataListChildRecord(const DataListRow& child, bool report);
    /// Writes a data list row's entry: a member (GASSAN 10) through
    /// updateServerDataListChildRecord, any other row as a top row.
    bool updateEntry(const DataListRow& row, bool report);

    /// The name of a new folder on the share: "sv%.4d" of the number in the
    /// last four characters of the highest registered "<shared folder>/sv..."
    /// of the drive and group (0 when there is none) plus step; "sv0001"
    /// when the list cannot be read.
    std::string newFolderName(const std::string& sharedFolder, std::int32_t step);

private:
    void rescan(const std::string& sharedFolder);
    DataListRow rowOfFolder(const std::string& folder, std::int32_t rowNo) const;
    std::string periodText(const DataListRow& row) const;
    std::int32_t groupId() const;
    /// Rewrites the entry of TABLE (SERVERDATALIST or CHILD_SERVERDATALIST)
    /// that holds entry.PASNAME on the drive; false when there is none.
    bool updateExistingEntry(Transaction& tr, const char* table, const std::string& drive,
                             const DataListRow& entry);

    const AppContext& context_;
    DatabaseConnections& connections_;
    DataSetStateFile& stateFile_;
    DbErrorReporter& reporter_;
    const OperatorSession& operatorSession_;
    DataListEntries rows_;
};

/// Installs on a data list the writer that keeps the shared server list
/// current when a shared row is written (errors reported, the data list's
/// write goes on). The server list must outlive the data list.
void InstallServerListWriter(ServerDataList& serverList, class DataList& list);

} // namespace verda
