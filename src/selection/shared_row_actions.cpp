/*
 * Carries out the data selection's shared-data tools for a standalone installation. It enables
 * "共有取得" and "共有保管" from a row's NETDRIVE, KYOYULOCK and DATA_STATUS fields, fetches a shared row,
 * assigns a chosen shared data set to an empty row, stores a fetched row after data checks, and
 * saves the automation flag. Each transfer builds a fresh SharedTransfers over the services, the
 * shared copies, the server list and the grid's list, and runs it inside a TransferWindow.
 * Afterwards the top row is refreshed from its data set.
 */
#include "selection/shared_row_actions.h"

#include "app/shared_auto_setting.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/operator_session.h"
#include "datalist/data_list_row_refresh.h"
#include "datalist/data_list_rules.h"
#include "datasets/data_set_session.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "selection/data_selection_grid.h"
#include "selection/selection_services.h"

#include <exception>
#include <string_view>

namespace verda {

namespace {

/// The progress window of a transfer, closed in every case.
class TransferWindow {
public:
    // processEvents lets the progress window paint before the transfer blocks the thread.
    TransferWindow(UserInteraction& ui, std::string_view caption, std::string_view text) : ui_(ui) {
        ui_.showProgress(caption, text, false);
        ui_.processEvents();
    }
    // Closing in the destructor also covers a transfer that throws: in assignSharedDataSet the
    // window leaves scope before the catch shows its warning.
    ~TransferWindow() { ui_.closeProgress(); }
    // Copying is deleted so closeProgress runs exactly once for each window opened.
    TransferWindow(const TransferWindow&) = delete;
    TransferWindow& operator=(const TransferWindow&) = delete;

private:
    UserInteraction& ui_;
};

} // namespace

SharedRowActions::SharedRowActions(const SelectionServices& services, DataSelectionGrid& grid,
                                   UserInteraction& ui)
    : services_(services), grid_(grid), ui_(ui),
      serverList_(services.context, services.connections, services.dataSets.stateFile(),
                  services.reporter, services.operatorSession),
      copies_(services.context, services.connections, services.dataSets, services.reporter, ui) {
    // Links serverList_ to the grid's list before any transfer or refresh can write a row.
    InstallServerListWriter(serverList_, grid_.list());
}

// The returned object refers to copies_ and serverList_, so it must not outlive this
// SharedRowActions.
SharedTransfers SharedRowActions::transfers() {
    return SharedTransfers(services_.context, services_.connections, services_.maintenance,
                           services_.dataSets, copies_, serverList_, grid_.list(), ui_);
}

SharedButtonStates SharedRowActions::sharedButtons(const DataSelectionGridRow* focused,
                                                   SharedButtonStates current) const {
    // Client/server kinds: both tools off.
    if (!grid_.standalone()) {
        return {};
    }
    // With the automation on, the caller's states pass through unchanged.
    if (services_.context.sharedAutoTransfer) {
        return current;
    }
    if (focused == nullptr) {
        return {};
    }
    // The flags are read from the top row, so a member shows its merged row's buttons; only the
    // damage check below also looks at the focused member itself.
    const DataListRow& row = grid_.list().rows()[static_cast<std::size_t>(focused->entry)].row;
    const bool shared = row.NETDRIVE == 1;
    SharedButtonStates states;
    // Example: an empty row with NETDRIVE 0 enables fetch, a named row with NETDRIVE 1 and
    // KYOYULOCK 0 enables fetch, and the same row with KYOYULOCK 1 enables store instead.
    states.fetch =
        (IsUnusedArea(row) && !shared) || (!IsUnusedArea(row) && shared && row.KYOYULOCK == 0);
    // Store stays off if either the top row or the focused member has DATA_STATUS 1, the mark
    // storeSharedRow sets on a failed data check.
    states.store = !IsUnusedArea(row) && shared && row.KYOYULOCK != 0 && row.DATA_STATUS != 1 &&
                   grid_.rowOf(*focused).DATA_STATUS != 1;
    return states;
}

// Errors are reported rather than rethrown, so callers still return their outcome after a failed
// refresh.
void SharedRowActions::refreshEntry(DataListEntry& entry) {
    try {
        DataListRowRefresher(services_.context, services_.connections, services_.maintenance,
                             services_.dataSets, grid_.list())
            .refresh(entry);
    } catch (const std::exception& e) {
        ui_.error(std::string("データリストの更新に失敗しました。\r") + e.what());
    }
}

SharedFetchOutcome SharedRowActions::fetchSharedRow(const DataSelectionGridRow& grid) {
    DataListEntry& entry = grid_.list().rows()[static_cast<std::size_t>(grid.entry)];
    // A row that is not shared is either refused (it holds data) or handed back to the caller,
    // which opens the shared data selection and then calls assignSharedDataSet.
    if (entry.row.NETDRIVE != 1) {
        if (!IsUnusedArea(entry.row)) {
            ui_.inform("選択したフォルダには既にデータが登録されています。\r");
            return SharedFetchOutcome::NotDone;
        }
        return SharedFetchOutcome::ChooseSharedDataSet;
    }
    if (entry.row.KYOYULOCK != 0) {
        // Fetched to this computer already: its working copy is current.
        return SharedFetchOutcome::NotDone;
    }
    if (!ui_.question("共有データの取得を行います。よろしいですか？")) {
        return SharedFetchOutcome::NotDone;
    }
    {
        // The window's scope ends before refreshEntry, so the progress window is closed before the
        // refresh runs.
        const TransferWindow window(ui_, "共有データ受信中", "共有データから受信中…");
        try {
            // The fetch's result is ignored and a thrown failure is only warned, so the outcome is
            // Transferred either way.
            transfers().fetchShared(entry, false);
        } catch (const std::exception& e) {
            ui_.warn(e.what());
        }
    }
    refreshEntry(entry);
    return SharedFetchOutcome::Transferred;
}

SharedFetchResult SharedRowActions::assignSharedDataSet(const DataSelectionGridRow& grid,
                                                        const std::string& sharedFolder,
                                                        const std::string& serverFolder,
                                                        const std::string& name) {
    DataListEntry& entry = grid_.list().rows()[static_cast<std::size_t>(grid.entry)];
    // The shared folder is saved first, so it is remembered even when the write or the fetch below
    // fails.
    services_.operatorSession.sysDef().shareDrive = sharedFolder;
    services_.operatorSession.writeOperatorSettings();
    entry.row.NETDRIVE = 1;
    entry.row.KYOYULOCK = 0;
    entry.row.PASNAME = WithoutTrailingSeparator(serverFolder);
    entry.row.ENTTEXT = name;
    entry.row.displayName = name;
    grid_.list().rowPath(entry.row);
    SharedFetchResult result = SharedFetchResult::NotFetched;
    try {
        SharedTransfers transfers = this->transfers();
        // If the record cannot be written, the early return skips the read-back and the refresh,
        // leaving the row's edited fields only in memory.
        if (!grid_.list().updateDataListRecord(entry.row, false, true)) {
            return SharedFetchResult::NotFetched;
        }
        // The progress window opens only after the record is written.
        const TransferWindow window(ui_, "共有データ受信中", "共有データから受信中…");
        result = transfers.fetchShared(entry, false);
    } catch (const std::exception& e) {
        ui_.warn(e.what());
    }
    // Read back as the list holds it now.
    grid_.list().lookUpRow(DataListLookUp::ByRecord, entry.row, true);
    grid_.list().readChildRows(entry, true);
    // Only a successful fetch refreshes the row from its working copy.
    if (result == SharedFetchResult::Fetched) {
        refreshEntry(entry);
    }
    return result;
}

bool SharedRowActions::storeSharedRow(const DataSelectionGridRow& grid) {
    DataListEntry& entry = grid_.list().rows()[static_cast<std::size_t>(grid.entry)];
    // Only shared rows that were fetched to this computer (KYOYULOCK nonzero) can be stored.
    if (entry.row.NETDRIVE != 1 || entry.row.KYOYULOCK == 0) {
        return false;
    }
    if (!ui_.question("共有データの保管を行います。よろしいですか？")) {
        return false;
    }
    const std::string& host = services_.context.connectionSettings.host;
    const bool merged = IsMergedKind(entry.row.GASSAN);
    bool damaged = false;
    // A failed check marks the working copy damaged (DATA_STATUS 1) instead of stopping at once.
    if (!services_.maintenance.runDataCheck(host, entry.row.workFolder, false, merged)) {
        entry.row.DATA_STATUS = 1;
        damaged = true;
    }
    if (merged) {
        // Every member is checked, not just up to the first failure, so each damaged member gets
        // marked. A member whose working folder lacks the data set file is skipped.
        for (DataListRow& child : entry.children) {
            if (FileExists(JoinPath(child.workFolder, services_.connections.dataSetFile())) &&
                !services_.maintenance.runDataCheck(host, child.workFolder, false, true)) {
                child.DATA_STATUS = 1;
                damaged = true;
            }
        }
    }
    // A plain (not merged) row that fails returns without a message; only the merged kind explains
    // why.
    if (damaged) {
        if (merged) {
            ui_.notify(
                {MessageKind::Information,
                 "情報",
                 {{"合算・分散データに破損したデータが存在するため、共有データの保管を中止します。",
                   false},
                  {"データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さ"
                   "い。",
                   false},
                  {"ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。",
                   false}}});
        }
        return false;
    }
    bool stored = false;
    {
        const TransferWindow window(ui_, "共有データ送信中", "共有データへ送信中…");
        try {
            stored = transfers().storeShared(entry, false);
        } catch (const std::exception& e) {
            ui_.warn(e.what());
        }
    }
    // The row is refreshed even when storing failed or threw, so the list shows the current state.
    refreshEntry(entry);
    return stored;
}

void SharedRowActions::setSharedAutoTransfer(bool on) {
    // The flag changes in memory before the write, so it stays in effect for this session even
    // when saving to Verda.ini fails.
    services_.context.sharedAutoTransfer = on;
    if (!WriteSharedAutoTransfer(services_.context.appFolders.iniFolder, on)) {
        ui_.warn("共有データの自動化の設定を保存できませんでした。\r" +
                 JoinPath(services_.context.appFolders.iniFolder, "Verda.ini"));
    }
}

} // namespace verda
