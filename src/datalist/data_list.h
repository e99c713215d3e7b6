#pragma once

#include "data/connection_settings.h"
#include "data/data_set_state.h"
#include "datalist/data_list_row.h"

#include <cstdint>
#include <functional>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DbErrorReporter;
class OperatorSession;
class Statement;

/// The in-memory side of the data list of the system database: loads the
/// rows of the signed-on operator's group (each top row with its child rows),
/// works out each row's working folder and reads and writes single rows.
///
/// Every operation runs in the system database's default transaction, starts
/// it only when none is active and ends only a transaction it started: a
/// caller holding the transaction keeps control of it. Where an operation
/// takes a report flag, true reports a database error through the error
/// reporter (tag "TDataSentakuListCtl.<operation>") and false lets it pass to
/// the caller.
class DataList {
public:
    /// Writes a shared row's entry of the shared server list (server flag
    /// passed on); installed by the shared transfers, may be empty.
    using ServerListWriter = std::function<void(const DataListRow& row, bool serverFlag)>;

    /// Every service outlives the list; the operator session gives the form
    /// of the period texts.
    DataList(const AppContext& context, DatabaseConnections& connections, DbErrorReporter& reporter,
             const OperatorSession& operatorSession);

    /// 0 standalone, 1 client/server, 2 server-based; copied from the
    /// connection settings by the owner before use.
    void setConnectionKind(ConnectionKind kind) { connectionKind_ = kind; }
    ConnectionKind connectionKind() const { return connectionKind_; }
    /// In server-list mode every operation on the data list tables does
    /// nothing: reads give nothing, writes report success.
    void setServerListMode(bool on) { serverListMode_ = on; }
    bool serverListMode() const { return serverListMode_; }

    void setRowFilter(DataListRowFilter filter) { rowFilter_ = filter; }
    /// Filter by NENDO when above 0.
    void setFiscalYearFilter(std::int32_t fiscalYear) { fiscalYearFilter_ = fiscalYear; }
    /// Filter by SHOUGOU when not empty.
    void setTradeNameFilter(std::string tradeName) { tradeNameFilter_ = std::move(tradeName); }

    /// The data place whose list is used: always 0 in standalone operation.
    /// 0 reads DATALIST, above 0 DATALIST_EX of that place.
    void setDataPlace(std::int32_t dataPlaceRec);
    std::int32_t dataPlace() const { return dataPlaceRec_; }
    const std::string& tableName() const { return table_; }

    /// Loads the list in the order of sortKey. Keys from Name to Code give
    /// the named rows first in the chosen order and the empty rows after them
    /// (by folder for Folder, else REC).
    /// Children are attached to the first loaded row of the same REC; a child
    /// without a parent stays only in children(). On a database error the
    /// rows read so far stay, the error is reported and the answer is false.
    /// A text that does not decode as code page 932 (ENTTEXT, VER_TEXT, ...)
    /// fails neither its row nor the list: its undecodable bytes are read as
    /// U+FFFD.
    bool execute(bool excludeSharedLocked, DataListSortKey sortKey, const std::string& orderBy,
                 bool descending);

    const DataListEntries& rows() const { return rows_; }
    DataListEntries& rows() { return rows_; }
    const DataListRows& children() const { return children_; }

    /// Reads one row: by REC (and ROWNO for a child, GASSAN 10), or by the
    /// folder in row.PASNAME (a working folder is first resolved to its
    /// registered path; an unknown folder gives an empty row). False after a
    /// reported error.
    bool lookUpRow(DataListLookUp mode, DataListRow& row, bool report);
    /// Writes one row back (a child through updateDataListChildRecord). A row
    /// left without company name and period also loses its children. In the
    /// client/server kinds the row is found by REC and its folder, so a row
    /// renumbered by another session is not overwritten. True when written;
    /// false for REC 0, an empty PASNAME or a reported error.
    bool updateDataListRecord(const DataListRow& row, bool serverFlag, bool report);
    /// Replaces the row's children by those of CHILD_DATALIST (standalone and
    /// merged kinds only; others get none). False after a reported error.
    bool readChildRows(DataListEntry& row, bool report);
    /// Updates or inserts a child row (standalone only; the client/server
    /// kinds answer true without writing). False for an empty PASNAME or a
    /// reported error.
    bool updateDataListChildRecord(const DataListRow& child, bool report);
    /// Deletes all children of a top row, or the one child row, and for a
    /// shared row the same entries of the shared server list (standalone
    /// only). The folder name goes into the LIKE pattern as a parameter with
    /// its wildcard characters escaped.
    void deleteDataListChildRecord(const DataListRow& row, bool report);
    /// Finds the registered row of a folder (standalone: a working folder
    /// below the system folder is matched to its registered shared path) and
    /// puts the registered path into row.PASNAME and row.workFolder. False
    /// for an empty folder or a database error (reported without message).
    bool localDataPath(const std::string& folder, DataListRow& row);

    /// An empty row of the current group for a folder: NENDO 1, everything
    /// else 0 or empty.
    void initRow(DataListRow& row, const std::string& folder) const;
    /// Copies a data set's state information into a row.
    void rowFromInfo(const DataSetState& info, DataListRow& row) const;
    /// The working folder of a row, also stored in row.workFolder: PASNAME
    /// without a trailing separator; for a shared row the system folder
    /// followed by "%.4d" of REC (and, for a child, the last component of its
    /// PASNAME).
    std::string rowPath(DataListRow& row) const;
    /// Rows 1 to this keep their numbers when the list is renumbered.
    static constexpr std::int32_t kLastFixedRec = 120;
    /// Client/server kinds: numbers the rows of the table (and data place)
    /// above 120 without gaps from 121, in their order. A row is moved only
    /// while it still holds the folder read with it. Database errors roll
    /// back and pass on. Nothing in standalone operation.
    void renumberRecs();
    /// REC of the row registered under a folder; 0 when none or on any error.
    std::int32_t findRecByPath(const std::string& folder);

    /// Working folder -> registered shared path, with the row's KYOYULOCK
    /// and NETDRIVE (0 when not found). False for an empty folder or a
    /// database error (reported).
    bool sharedPathOfFolder(const std::string& folder, std::string& sharePath,
                            std::int32_t& shareLock, std::int32_t& netDrive);

    /// "%s ～ %s" of the period, in the era form when the operator shows
    /// dates so.
    std::string periodText(Date periodStart, Date periodEnd) const;

    void setServerListWriter(ServerListWriter writer) { serverListWriter_ = std::move(writer); }

    /// Binds the row's columns (PASNAME to YOBI3, not REC or GROUPID) to the
    /// statement's named parameters; the data list tables and the shared
    /// server list share these columns.
    static void bindRow(Statement& st, const DataListRow& row);

private:
    void readRow(const Statement& st, DataListRow& row, bool child) const;
    std::string extraConditions(bool excludeSharedLocked) const;
    void bindExtra(Statement& st) const;
    bool standalone() const { return connectionKind_ == ConnectionKind::Local; }
    std::int32_t groupId() const;

    const AppContext& context_;
    DatabaseConnections& connections_;
    DbErrorReporter& reporter_;
    const OperatorSession& operatorSession_;
    ConnectionKind connectionKind_ = ConnectionKind::Local;
    bool serverListMode_ = false;
    DataListRowFilter rowFilter_ = DataListRowFilter::All;
    std::int32_t fiscalYearFilter_ = 0;
    std::string tradeNameFilter_;
    std::int32_t dataPlaceRec_ = 0;
    std::string table_ = "DATALIST";
    DataListEntries rows_;
    DataListRows children_;
    ServerListWriter serverListWriter_;
};

} // namespace verda
