#pragma once

#include "datalist/server_data_list.h"
#include "datalist/shared_transfers.h"
#include "datasets/shared_copy.h"

#include <string>

namespace verda {

class DataSelectionGrid;
class UserInteraction;
struct DataSelectionGridRow;
struct SelectionServices;

/// Enabled states of the tools "共有取得" and "共有保管".
struct SharedButtonStates {
    bool fetch = false;
    bool store = false;
    bool operator==(const SharedButtonStates&) const = default;
};

/// What "共有取得" did with the focused row.
enum class SharedFetchOutcome {
    /// Refused or not confirmed: nothing changed.
    NotDone,
    /// An empty row: the shared data selection chooses the data set to
    /// assign (assignSharedDataSet).
    ChooseSharedDataSet,
    /// The transfer ran (whatever its result) and the row was refreshed.
    Transferred,
};

/// The data selection's tools for shared data sets (standalone operation):
/// "共有取得", "共有保管", the assignment of a shared data set to an empty
/// row, and the check box that automates the transfers.
class SharedRowActions {
public:
    /// services, grid and ui outlive the actions. Every write of a shared
    /// row to the grid's list reaches the shared server list from now on,
    /// whichever step makes it (the details, a refresh, a transfer).
    SharedRowActions(const SelectionServices& services, DataSelectionGrid& grid,
                     UserInteraction& ui);

    /// The enabled states of "共有取得" and "共有保管" for the focused row
    /// (standalone only; both off in the client/server kinds). Without the
    /// automation, "共有取得" is on for an empty row that is not shared and
    /// for a named shared row kept on the server, "共有保管" for a named
    /// shared row fetched to this computer and not damaged. With the
    /// automation on, current is returned unchanged.
    SharedButtonStates sharedButtons(const DataSelectionGridRow* focused,
                                     SharedButtonStates current) const;
    /// "共有取得" on a grid row (a member stands for its merged row): a row
    /// with data that is not shared is refused with a message; an empty row
    /// asks for the shared data selection; a shared row is fetched after the
    /// question "共有データの取得を行います。よろしいですか？" under the progress
    /// window "共有データ受信中" and refreshed from its working copy.
    SharedFetchOutcome fetchSharedRow(const DataSelectionGridRow& row);
    /// Assigns the shared data set chosen in the shared data selection to
    /// an empty row: the shared folder is kept in the operator's settings,
    /// the row becomes a shared row of the server folder and name, is
    /// fetched and read back. The fetch's result (NotFetched also when the
    /// row could not be written).
    SharedFetchResult assignSharedDataSet(const DataSelectionGridRow& row,
                                          const std::string& sharedFolder,
                                          const std::string& serverFolder, const std::string& name);
    /// "共有保管" on a grid row: after the question "共有データの保管を行いま
    /// す。よろしいですか？" the working copy and every member pass the data
    /// check; a damaged copy is marked (red) and nothing is stored (a merged
    /// row also tells so). Otherwise the row is stored under the progress
    /// window "共有データ送信中" and refreshed. True when the row was stored.
    bool storeSharedRow(const DataSelectionGridRow& row);
    /// The check box "共有データの取得と保管を自動化する": the program's flag and
    /// its stored choice.
    void setSharedAutoTransfer(bool on);

private:
    /// Refreshes a top row from its data set after a transfer.
    void refreshEntry(DataListEntry& entry);
    /// The shared transfers of the list, made for each transfer.
    SharedTransfers transfers();

    const SelectionServices& services_;
    DataSelectionGrid& grid_;
    UserInteraction& ui_;
    ServerDataList serverList_;
    SharedCopies copies_;
};

} // namespace verda
