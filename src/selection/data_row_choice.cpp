/*
 * Decides whether a data set chosen in the data selection may become current. select checks the
 * row's folder or its server copy, may offer to create data in an empty folder, and on success
 * writes the folder into the application context. The processing type set by the opener decides
 * which checks run. closeQuery handles a close without a choice and may restore the previous
 * folder.
 */
#include "selection/data_row_choice.h"

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "datalist/data_list_rules.h"
#include "datasets/data_set_session.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "selection/data_selection_grid.h"
#include "selection/selection_error.h"
#include "selection/selection_services.h"

#include <exception>
#include <optional>

namespace verda {

bool DataRowChoice::fileExists(const std::string& folder) const {
    const std::string file = JoinPath(folder, services_.connections.dataSetFile());
    if (grid_.standalone()) {
        return FileExists(file);
    }
    return services_.maintenance.serverFileOperation("FEXIST", file);
}

DataStatus DataRowChoice::checkDataState(const std::string& folder, bool messages) {
    return FolderChecksOf(services_, ui_).checkState(folder, messages);
}

FolderCheckResult DataRowChoice::checkDataFolder(const std::string& folder) {
    // A blank folder is a plain result only for type 3; every other type throws.
    if (TrimBlanks(folder).empty()) {
        if (processingType_ == 3) {
            return FolderCheckResult::EmptyFolder;
        }
        throw SelectionError("データフォルダパスが不正です。\r処理を中止します。");
    }
    // Choosing an empty target place tests the folder the other way round.
    if (processingType_ == 2 || processingType_ == 4) {
        // Only the data file's presence is tested here; the shared folder checks are skipped.
        return fileExists(folder) ? FolderCheckResult::Usable : FolderCheckResult::NoDataFile;
    }
    return FolderChecksOf(services_, ui_).checkFolder(folder).result;
}

FolderCheckResult DataRowChoice::select(const DataSelectionGridRow& grid) {
    AppContext& context = services_.context;
    context.dataCheckFlag = 0;
    DataListRow& row = grid_.rowOf(grid);
    candidateFolder_ = grid_.list().rowPath(row);
    candidatePath_ = row.PASNAME;
    // Without automatic transfer, a row kept on the shared server is refused with a message and
    // the candidate is cleared.
    if (IsKeptOnSharedServer(row) && !context.sharedAutoTransfer) {
        ui_.inform(KeptOnSharedServerMessage());
        candidateFolder_.clear();
        return FolderCheckResult::Refused;
    }
    // With the automatic fetch, a row kept on the server whose working copy
    // is not on this computer yet is checked on the server: the fetch after
    // the choice brings the working copy. A working copy that is there is
    // checked itself, so that one in use here is not overwritten.
    const bool onServer = IsKeptOnSharedServer(row) && !fileExists(candidateFolder_) &&
                          !TrimBlanks(row.PASNAME).empty();
    const std::string checked = onServer ? row.PASNAME : candidateFolder_;
    FolderCheckResult result = FolderCheckResult::NoDataFile;
    try {
        result = checkDataFolder(checked);
    } catch (const std::exception&) {
        result = services_.maintenance.runDataCheck(context.connectionSettings.host, checked, false,
                                                    false)
                     ? FolderCheckResult::Refused
                     : FolderCheckResult::Damaged;
    }
    if (onServer && result == FolderCheckResult::NoDataFile) {
        // No data set is made on the shared server from here.
        result = FolderCheckResult::Refused;
    }
    // Every outcome except Usable, and NoDataFile leading to new data, clears the candidate and
    // keeps the dialog open. A damaged row is also marked with DATA_STATUS 1 in memory.
    switch (result) {
    case FolderCheckResult::Damaged:
        candidateFolder_.clear();
        row.DATA_STATUS = 1;
        return FolderCheckResult::Damaged;
    case FolderCheckResult::NoDataFile:
        if (processingType_ != 3) {
            candidateFolder_.clear();
            return FolderCheckResult::NoDataFile;
        }
        // Only type 3 creates data. The folders are made before the question, and after a yes the
        // result is Usable whatever the wizard returns.
        CreateFolders(candidateFolder_);
        if (ui_.ask({MessageKind::Question,
                     "選択したパスにはデータが存在しません。\r新規にデータを作成しますか？",
                     Buttons::YesNo,
                     {},
                     Answer::Yes}) != Answer::Yes) {
            candidateFolder_.clear();
            return FolderCheckResult::NoDataFile;
        }
        newData(row);
        break;
    case FolderCheckResult::Usable:
        break;
    case FolderCheckResult::Refused:
    case FolderCheckResult::EmptyFolder:
        candidateFolder_.clear();
        return result;
    }
    context.currentDataSet.dataFolder = candidateFolder_;
    return FolderCheckResult::Usable;
}

void DataRowChoice::newData(const DataListRow& row) {
    DataSetStateFile& info = services_.dataSets.stateFile();
    const std::string folder = candidateFolder_;
    // Creation starts only on a folder whose state reads Closed.
    if (info.readFile(folder).status != DataStatus::Closed) {
        return;
    }
    info.setStatus(folder, DataStatus::Creating, true);
    std::optional<std::int32_t> closeCode;
    if (launcher_) {
        closeCode = launcher_("QxKihonWiz", 1,
                              "DataPath=" + folder + "\rDataListRec=" + std::to_string(row.REC) +
                                  "\rPHandle=0");
    }
    // Without a launcher, closeCode stays empty and never equals kModuleTaskDone, so the row is
    // not looked up again.
    if (closeCode == kModuleTaskDone) {
        DataListRow fresh = row;
        grid_.list().lookUpRow(DataListLookUp::ByRecord, fresh, true);
    }
    // A creation that did not happen must not leave the folder marked as
    // being created: the mark would refuse the folder once data arrive.
    info.setStatus(folder, DataStatus::Closed, false);
}

bool DataRowChoice::canSelect(const DataSelectionGridRow* focused, bool gridEnabled) const {
    if (focused == nullptr || !gridEnabled) {
        return false;
    }
    const DataListRow& row = grid_.rowOf(*focused);
    if (IsDamagedRow(row)) {
        return false;
    }
    // In client/server operation, a row kept on the shared server stays selectable.
    if (grid_.standalone() && IsKeptOnSharedServer(row) && !services_.context.sharedAutoTransfer) {
        return false;
    }
    return true;
}

std::vector<std::string> DataRowChoice::functionCaptions(const DataSelectionGridRow* focused,
                                                         bool gridEnabled) const {
    // There are ten captions: ESC, eight bare F keys, and F12, which names the choice only when
    // canSelect allows it.
    std::vector<std::string> captions = {"ESC:ｷｬﾝｾﾙ"};
    for (int key = 1; key <= 8; ++key) {
        captions.push_back("F" + std::to_string(key) + ":");
    }
    captions.push_back(canSelect(focused, gridEnabled) ? "F12:選択" : "F12:");
    return captions;
}

DataSelectionResult DataRowChoice::closeQuery(DataSelectionResult result) {
    if (result == DataSelectionResult::Chosen) {
        return result;
    }
    // Only types 1 and 3 fall back; a choice or any other type keeps the given result.
    if (processingType_ != 1 && processingType_ != 3) {
        return result;
    }
    candidateFolder_ = WithoutTrailingSeparator(previousFolder_);
    candidatePath_.clear();
    FolderCheckResult check = FolderCheckResult::EmptyFolder;
    if (!TrimBlanks(previousFolder_).empty() && !fileExists(previousFolder_)) {
        // The data set chosen before has gone since: that is what the
        // operator is told, not the state check's warning about a folder
        // without data.
        check = FolderCheckResult::NoDataFile;
    } else {
        // A blank previous folder gives EmptyFolder in type 3. In type 1, the thrown
        // SelectionError is shown and the check stays EmptyFolder.
        try {
            check = checkDataFolder(previousFolder_);
        } catch (const SelectionError& e) {
            ui_.error(e.what());
        }
    }
    if (check == FolderCheckResult::NoDataFile) {
        ui_.inform("前回、選択したデータは削除されています。\r");
    } else if (check == FolderCheckResult::Usable) {
        services_.context.currentDataSet.dataFolder = candidateFolder_;
    }
    // Type 1 without a usable previous data set answers None, so the window stays open. Otherwise
    // a None close becomes Cancelled: type 3 over a usable previous folder makes it current again
    // and returns Cancelled.
    if (processingType_ == 1 && check != FolderCheckResult::Usable) {
        return DataSelectionResult::None;
    }
    return result == DataSelectionResult::None ? DataSelectionResult::Cancelled : result;
}

} // namespace verda
