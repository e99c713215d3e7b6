#include "selection/data_selection_model.h"

#include "app/shared_auto_setting.h"
#include "common/ascii_case.h"
#include "common/user_interaction.h"
#include "common/version_check.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/operator_session.h"
#include "data/report_failures.h"
#include "datalist/data_list_row_refresh.h"
#include "datalist/data_list_rules.h"
#include "datalist/shared_transfers.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_set_session.h"
#include "datasets/data_state_clearing.h"
#include "export/installed_product.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "platform/sjis.h"
#include "selection/selection_error.h"
#include "selection/selection_services.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace verda {

namespace {

/// Replaces every occurrence of what (ASCII case ignored) by with.
std::string ReplaceIgnoringCase(const std::string& text, const std::string& what,
                                const std::string& with) {
    if (what.empty()) {
        return text;
    }
    const std::string lowerText = AsciiLower(text);
    const std::string lowerWhat = AsciiLower(what);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = lowerText.find(lowerWhat, pos);
        if (hit == std::string::npos) {
            break;
        }
        out += text.substr(pos, hit - pos) + with;
        pos = hit + what.size();
    }
    return out + text.substr(pos);
}

} // namespace

DataSelectionModel::DataSelectionModel(const SelectionServices& services, UserInteraction& ui)
    : services_(services), ui_(ui),
      table_(services.context, services.connections, services.reporter, 0),
      list_(services.context, services.connections, services.reporter, services.operatorSession),
      serverList_(services.context, services.connections, services.dataSets.stateFile(),
                  services.reporter, services.operatorSession),
      copies_(services.context, services.connections, services.dataSets, services.reporter, ui) {
    list_.setConnectionKind(services.context.connectionSettings.kind);
    // Every write of a shared row reaches the shared server list, whichever
    // step makes it (the details, a refresh, a transfer).
    InstallServerListWriter(serverList_, list_);
    forced_ = table_.clearRecord();
}

bool DataSelectionModel::standalone() const {
    return services_.context.connectionSettings.kind == ConnectionKind::Local;
}

void DataSelectionModel::setParams(const ParameterLines& lines) {
    params_ = lines;
    const std::int32_t type = ParameterInt(lines, "SyoriType", -1);
    if (type > 5) {
        throw SelectionError("処理タイプに範囲外の値が設定されました。");
    }
    if (type >= 0) {
        processingType_ = static_cast<std::uint8_t>(type);
    }
    formStyle_ = ParameterInt(lines, "FormStyle", 0);
    forced_ = table_.clearRecord();
    if (ParameterValue(lines, "JyokenSet")) {
        forced_.JYOKENUSE = 1;
        forced_.DATATYPE = ParameterInt(lines, "DataType", 0);
        forced_.CODETYPE = ParameterInt(lines, "CodeType", 0);
        // With several version keys the last of DataVer, DataVerMajor,
        // DataVerMore wins.
        const std::pair<const char*, VersionMatchMode> keys[] = {
            {"DataVer", VersionMatchMode::Exact},
            {"DataVerMajor", VersionMatchMode::Major},
            {"DataVerMore", VersionMatchMode::AtLeast},
        };
        for (const auto& [key, mode] : keys) {
            if (std::optional<std::string> value = ParameterValue(lines, key)) {
                forced_.DATAVER = *value;
                forced_.versionMatchMode = mode;
            }
        }
        manualFree_ = ParameterValue(lines, "ManualFree").value_or("") == "1";
    }
}

void DataSelectionModel::prepare() {
    if (!table_.selectRecord(saved_)) {
        saved_ = table_.clearRecord();
    }
    active_ = ConditionOnOpening(saved_);
    if (forced_.JYOKENUSE == 1) {
        forced_.SORTCOL = active_.SORTCOL;
        forced_.SORTTYPE = active_.SORTTYPE;
        active_ = forced_;
    }
    sortColumn_ = active_.SORTCOL;
    descending_ = active_.SORTTYPE != 0;
    if (!standalone()) {
        // The remembered place, else the default place 0.
        places_.load(services_.context, services_.connections, services_.reporter);
        placeIndex_ = places_.indexOfRec(services_.operatorSession.sysDef().dataPlaceRec);
        if (placeIndex_ < 0) {
            placeIndex_ = places_.indexOfRec(0);
        }
        dataPlaceRec_ = places_.recAt(placeIndex_);
    }
    // The data version that the installed accounting system upgrades its
    // data sets to: its own version.
    const ApplicationInfo& info = services_.context.appInfo;
    installedVersion_ = VersionNumber(
        ReadInstalledProductValue(RegistryStore(), info.regKey, info.zaimuRegKey, "Version"));
    loadAndFilter();
    if (list_.rows().empty()) {
        return;
    }
    previousFolder_ = services_.context.currentDataSet.dataFolder;
    // Nothing is current before a data set was opened; the dialog still
    // opens on the data set the operator chose last, as the accounting
    // system remembers it.
    openingFolder_ = TrimBlanks(previousFolder_).empty()
                         ? services_.operatorSession.sysDef().dataDir
                         : previousFolder_;
}

void DataSelectionModel::loadAndFilter() {
    list_.setConnectionKind(services_.context.connectionSettings.kind);
    if (!standalone()) {
        list_.setDataPlace(dataPlaceRec_);
    }
    list_.execute(false, SortKeyOfColumn(sortColumn_), "", descending_);
    display_ = FilterRows(list_.rows(), active_);
}

bool DataSelectionModel::choosePlace(int index) {
    if (standalone() || index < 0 || index >= static_cast<int>(places_.places().size())) {
        return false;
    }
    placeIndex_ = index;
    dataPlaceRec_ = places_.recAt(index);
    loadAndFilter();
    return true;
}

bool DataSelectionModel::headerClick(int column) {
    if (column >= 1 && column <= 6) {
        descending_ = column == sortColumn_ ? !descending_ : false;
        sortColumn_ = column;
    } else if (column == 0) {
        descending_ = sortColumn_ == 0 || sortColumn_ == -1 ? !descending_ : false;
        sortColumn_ = 0;
    } else {
        return false;
    }
    loadAndFilter();
    return true;
}

std::vector<DataSelectionGridRow> DataSelectionModel::gridRows() const {
    std::vector<DataSelectionGridRow> rows;
    for (std::int32_t entry : display_) {
        const DataListEntry& rec = list_.rows()[static_cast<std::size_t>(entry)];
        if (!IsTopKind(rec.row.GASSAN)) {
            continue;
        }
        rows.push_back({entry, -1});
        for (std::size_t i = 0; i < rec.children.size(); ++i) {
            rows.push_back({entry, static_cast<std::int32_t>(i)});
        }
    }
    return rows;
}

const DataListRow& DataSelectionModel::rowOf(const DataSelectionGridRow& row) const {
    const DataListEntry& rec = list_.rows()[static_cast<std::size_t>(row.entry)];
    return row.child < 0 ? rec.row : rec.children[static_cast<std::size_t>(row.child)];
}

DataListRow& DataSelectionModel::rowOf(const DataSelectionGridRow& row) {
    DataListEntry& rec = list_.rows()[static_cast<std::size_t>(row.entry)];
    return row.child < 0 ? rec.row : rec.children[static_cast<std::size_t>(row.child)];
}

std::string DataSelectionModel::cellText(const DataSelectionGridRow& grid, int column) const {
    const DataListRow& row = rowOf(grid);
    const bool child = grid.child >= 0;
    switch (column) {
    case 0:
        return child ? std::string() : std::to_string(row.REC);
    case 1:
        return row.DATACODE;
    case 2:
        if (child) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%.2d ", grid.child + 1);
            return prefix + row.ENTTEXT;
        }
        return row.displayName;
    case 3:
        return IsUnusedArea(row) ? std::string() : std::to_string(row.NENDO) + " 期";
    case 4:
        return IsUnusedArea(row) ? std::string("～") : row.periodText;
    case 5:
        return ReplaceIgnoringCase(row.PASNAME, services_.context.appFolders.dataFolder, "~");
    case 6:
        return row.VER_TEXT;
    case 7:
        return !standalone() && row.DATALOCK != 0 ? "1" : "";
    case 8:
        return standalone() && row.NETDRIVE == 1 && row.KYOYULOCK == 0 ? "1" : "";
    case 9:
        return std::to_string(row.DATALOCK);
    case 10:
        return row.NETDRIVE == 1 && row.KYOYULOCK != 0 ? "1" : "0";
    case 11:
        return std::to_string(row.VER_MAJOR) + "." + std::to_string(row.VER_MINOR1) + "." +
               std::to_string(row.VER_MINOR2);
    case 12:
        return std::to_string(row.UPDATE_LOCK);
    case 13:
        return std::to_string(MergeKindCode(row.GASSAN));
    case 14:
        return std::to_string(grid.entry);
    case 15:
        return child ? std::to_string(grid.child) : std::string();
    case 16:
        return std::to_string(row.DATA_STATUS);
    default:
        return {};
    }
}

std::string DataSelectionModel::headerText(int column) const {
    static const char* headers[] = {"No",       "コード",         "データ名  ", "会計年度",
                                    "会計期間", "データフォルダ", "バージョン"};
    std::string text;
    if (column >= 0 && column <= 6) {
        text = headers[column];
    } else if (column == 7 && !standalone()) {
        text = "鍵";
    } else if (column == 8 && standalone()) {
        text = "共有";
    }
    if (column == sortColumn_ && column >= 0 && column <= 6) {
        text += descending_ ? "▼" : "▲";
    }
    return text;
}

bool DataSelectionModel::upgradeProhibitedAndDue(const DataListRow& row) const {
    if (row.UPDATE_LOCK != 1) {
        return false;
    }
    const std::int32_t data =
        VersionNumber(std::to_string(row.VER_MAJOR) + "." + std::to_string(row.VER_MINOR1) + "." +
                      std::to_string(row.VER_MINOR2));
    return installedVersion_ > 0 && data < installedVersion_;
}

int DataSelectionModel::previousFolderRow(const std::vector<DataSelectionGridRow>& rows) const {
    const std::string wanted = AsciiLower(WithoutTrailingSeparator(openingFolder_));
    if (wanted.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (AsciiLower(rowOf(rows[i]).workFolder) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool DataSelectionModel::fileExists(const std::string& folder) const {
    const std::string file = JoinPath(folder, services_.connections.dataSetFile());
    if (standalone()) {
        return FileExists(file);
    }
    return services_.maintenance.serverFileOperation("FEXIST", file);
}

SharedTransfers DataSelectionModel::transfers() {
    return SharedTransfers(services_.context, services_.connections, services_.maintenance,
                           services_.dataSets, copies_, serverList_, list_, ui_);
}

DataStatus DataSelectionModel::checkDataState(const std::string& folder, bool messages) {
    return DataFolderChecks(services_.context, services_.connections, services_.maintenance,
                            services_.dataSets, ui_)
        .checkState(folder, messages);
}

FolderCheckResult DataSelectionModel::checkDataFolder(const std::string& folder) {
    if (TrimBlanks(folder).empty()) {
        if (processingType_ == 3) {
            return FolderCheckResult::EmptyFolder;
        }
        throw SelectionError("データフォルダパスが不正です。\r処理を中止します。");
    }
    // Choosing an empty target place tests the folder the other way round.
    if (processingType_ == 2 || processingType_ == 4) {
        return fileExists(folder) ? FolderCheckResult::Usable : FolderCheckResult::NoDataFile;
    }
    return DataFolderChecks(services_.context, services_.connections, services_.maintenance,
                            services_.dataSets, ui_)
        .checkFolder(folder)
        .result;
}

namespace {

constexpr const char* kRefreshTag = error_log_tag::kDataListRefresh;
constexpr const char* kRefreshFailed = "データリストの更新に失敗しました。";
/// A top row at or above this is not kept when the list is loaded again.
constexpr int kTopRowLimit = 32700;

std::string RefreshRowText(int row) {
    return "データリスト（" + std::to_string(row) + "行目）の更新中…";
}

} // namespace

DataListRefreshResult DataSelectionModel::refreshList(DataGridPlace place, bool gridEnabled) {
    DataListRefreshResult result;
    result.place = place;
    if (!gridEnabled) {
        ui_.warn("データリストが応答状態ではないので処理は行えません。");
        return result;
    }
    if (!ui_.question("データリストの更新をおこないます。\rよろしいですか？")) {
        return result;
    }
    result.ran = true;
    std::vector<DataSelectionGridRow> rows = gridRows();
    if (!standalone()) {
        // The row that had the focus, found again by its folder text.
        std::int32_t focusRec = -1;
        std::string focusFolder;
        if (place.focusRow >= 0 && place.focusRow < static_cast<int>(rows.size())) {
            const DataSelectionGridRow& focused = rows[static_cast<std::size_t>(place.focusRow)];
            focusRec = rowOf(focused).REC;
            focusFolder = cellText(focused, 5);
        }
        ReportFailures(services_.reporter, kRefreshTag, kRefreshFailed, false, [&] {
            list_.renumberRecs();
            return true;
        });
        loadAndFilter();
        result.reloaded = true;
        rows = gridRows();
        const int count = static_cast<int>(rows.size());
        result.place.topRow =
            place.topRow >= 0 && place.topRow < kTopRowLimit && place.topRow < count ? place.topRow
                                                                                     : 0;
        result.place.focusRow = count > 0 ? result.place.topRow : -1;
        for (int i = 0; i < count; ++i) {
            const DataSelectionGridRow& row = rows[static_cast<std::size_t>(i)];
            // The folder names the data set; its REC may have been renumbered.
            if (focusFolder.empty() ? rowOf(row).REC == focusRec
                                    : cellText(row, 5) == focusFolder) {
                result.place.focusRow = i;
                break;
            }
        }
    }

    DataListRowRefresher refresher(services_.context, services_.connections, services_.maintenance,
                                   services_.dataSets, list_);
    ui_.showProgress("更新中", "データリストの更新中…", true);
    // Entries whose members the refresh of the top row rebuilt already.
    std::vector<std::int32_t> rebuilt;
    std::size_t i = 0;
    try {
        while (i < rows.size()) {
            if (ui_.progressCancelled()) {
                result.cancelled = true;
                break;
            }
            ui_.setProgressText(RefreshRowText(static_cast<int>(i) + 1));
            const DataSelectionGridRow row = rows[i];
            DataListEntry& entry = list_.rows()[static_cast<std::size_t>(row.entry)];
            RowRefreshOutcome outcome = RowRefreshOutcome::Unchanged;
            if (row.child < 0) {
                outcome = refresher.refresh(entry);
                if (standalone()) {
                    rebuilt.push_back(row.entry);
                }
            } else if (std::find(rebuilt.begin(), rebuilt.end(), row.entry) == rebuilt.end()) {
                outcome = refresher.refreshChild(entry, static_cast<std::size_t>(row.child));
            }
            if (outcome == RowRefreshOutcome::Failed) {
                // Reported already; the rows below wait for a server that answers.
                result.failed = true;
                break;
            }
            ++result.rowsDone;
            // A member removed moves the rows after it up: the next row
            // stands where this one stood.
            rows = gridRows();
            if (outcome != RowRefreshOutcome::Removed) {
                ++i;
            }
            if (rowRefreshed_) {
                rowRefreshed_(result.rowsDone);
            }
            ui_.processEvents();
        }
    } catch (const DbError& e) {
        services_.reporter.reportDbError(e, kRefreshTag, kRefreshFailed);
        result.failed = true;
    } catch (const std::exception& e) {
        services_.reporter.showErrorDetail(kRefreshFailed, e.what());
        result.failed = true;
    }
    ui_.closeProgress();
    const int count = static_cast<int>(rows.size());
    if (result.place.focusRow >= count) {
        result.place.focusRow = count - 1;
    }
    if (result.place.topRow >= count) {
        result.place.topRow = std::max(count - 1, 0);
    }
    return result;
}

bool DataSelectionModel::toggleLock(const DataSelectionGridRow& grid) {
    if (standalone()) {
        return false;
    }
    DataListRow& row = rowOf(grid);
    const std::string folder = list_.rowPath(row);
    if (TrimBlanks(folder).empty()) {
        return false;
    }
    const AppContext& context = services_.context;
    const std::int32_t group = context.connectionSettings.groupNumber;
    const std::int32_t groupBase = group * 10000;
    const std::int32_t me = context.signedOnOperator.code;
    const std::int32_t myNumber = groupBase > 0 ? me % groupBase : me;
    const DataStatus state = checkDataState(folder, false);
    if (state != DataStatus::Unknown && state != DataStatus::Closed &&
        state != DataStatus::Locked) {
        const DataSetState info = services_.dataSets.readState(folder);
        ui_.notify(DataStateNotice(state, folder, info.opCode, group, info.operatorName));
        return false;
    }
    if (state == DataStatus::Locked) {
        const DataSetState info = services_.dataSets.readState(folder);
        if (info.status == DataStatus::Locked && info.opCode != me) {
            ui_.notify(StateBoxNotice(
                "ロックデータの状態",
                DataStateDetailLines(folder, info.opCode, group, info.operatorName),
                "このデータは、違うオペレータによりロックされているため解除は行えません。"));
            return false;
        }
        row.DATALOCK = 0;
    } else {
        row.DATALOCK = myNumber;
    }
    return list_.updateDataListRecord(row, false, true);
}

FolderCheckResult DataSelectionModel::select(const DataSelectionGridRow& grid) {
    AppContext& context = services_.context;
    context.dataCheckFlag = 0;
    DataListRow& row = rowOf(grid);
    candidateFolder_ = list_.rowPath(row);
    candidatePath_ = row.PASNAME;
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

void DataSelectionModel::newData(const DataListRow& row) {
    DataSetStateFile& info = services_.dataSets.stateFile();
    const std::string folder = candidateFolder_;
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
    if (closeCode == kModuleTaskDone) {
        DataListRow fresh = row;
        list_.lookUpRow(DataListLookUp::ByRecord, fresh, true);
    }
    // A creation that did not happen must not leave the folder marked as
    // being created: the mark would refuse the folder once data arrive.
    info.setStatus(folder, DataStatus::Closed, false);
}

bool DataSelectionModel::canSelect(const DataSelectionGridRow* focused, bool gridEnabled) const {
    if (focused == nullptr || !gridEnabled) {
        return false;
    }
    const DataListRow& row = rowOf(*focused);
    if (IsDamagedRow(row)) {
        return false;
    }
    if (standalone() && IsKeptOnSharedServer(row) && !services_.context.sharedAutoTransfer) {
        return false;
    }
    return true;
}

std::vector<std::string> DataSelectionModel::functionCaptions(const DataSelectionGridRow* focused,
                                                              bool gridEnabled) const {
    std::vector<std::string> captions = {"ESC:ｷｬﾝｾﾙ"};
    for (int key = 1; key <= 8; ++key) {
        captions.push_back("F" + std::to_string(key) + ":");
    }
    captions.push_back(canSelect(focused, gridEnabled) ? "F12:選択" : "F12:");
    return captions;
}

bool DataSelectionModel::checkBeforeDetails(const DataSelectionGridRow& grid) {
    DataListRow& row = rowOf(grid);
    if ((row.KISHU.isNull() && row.KIMATU.isNull()) || row.DATA_STATUS == 1) {
        return false;
    }
    const std::string folder = list_.rowPath(row);
    if (services_.maintenance.runDataCheck(services_.context.connectionSettings.host, folder, false,
                                           false)) {
        return false;
    }
    row.DATA_STATUS = 1;
    return true;
}

DataDetailsInput DataSelectionModel::detailsInput(const DataSelectionGridRow& grid) {
    DataListRow& row = rowOf(grid);
    DataDetailsInput input;
    input.mode = 0;
    input.row = row;
    // The folder keeps its letter case: paths are case-sensitive here.
    input.folder = list_.rowPath(row);
    input.dataListName = row.ENTTEXT;
    input.updateLock = row.UPDATE_LOCK;
    input.readOnly = row.NETDRIVE == 1 && row.KYOYULOCK == 0;
    return input;
}

void DataSelectionModel::applyDetails(const DataSelectionGridRow& grid,
                                      const DataDetailsOutput& out) {
    DataListRow& row = rowOf(grid);
    const std::string folder = list_.rowPath(row);
    // The state is cleared before the state check, so that the check sees
    // the cleared state and the name typed with the request is kept.
    if (out.clearState &&
        ClearDataState(services_.context, services_.connections, services_.dataSets.stateFile(),
                       services_.reporter, folder)) {
        row.DATALOCK = 0;
    }
    const DataStatus state = checkDataState(folder, true);
    const bool allowed =
        state == DataStatus::Closed || (!standalone() && state == DataStatus::InUse);
    if (allowed) {
        if (const std::optional<std::string> name = services_.dataSets.updateDataInformation(
                folder, out.dataListName, out.updateLock)) {
            row.ENTTEXT = *name;
            row.displayName = *name;
            row.UPDATE_LOCK = out.updateLock;
            if (grid.child < 0) {
                for (DataListRow& child :
                     list_.rows()[static_cast<std::size_t>(grid.entry)].children) {
                    child.displayName = child.ENTTEXT;
                }
            }
            if (standalone()) {
                DataSetStateFile& stateFile = services_.dataSets.stateFile();
                // The working copy's information and, for a shared row, the
                // server copy's, so that the share lists the new name too.
                std::vector<std::string> folders = {folder};
                if (row.NETDRIVE == 1 && !TrimBlanks(row.PASNAME).empty() &&
                    row.PASNAME != folder && FileExists(stateFile.iniPath(row.PASNAME))) {
                    folders.push_back(row.PASNAME);
                }
                for (const std::string& copy : folders) {
                    try {
                        DataSetState rec = stateFile.readFile(copy);
                        rec.dataListName = *name;
                        rec.updateLock = out.updateLock;
                        stateFile.writeFile(copy, rec);
                    } catch (const std::exception& e) {
                        services_.reporter.showErrorDetail("データ情報の更新に失敗しました。",
                                                           e.what());
                    }
                }
            }
        }
    }
    refreshRow(grid);
}

void DataSelectionModel::afterRebuild(const DataSelectionGridRow& grid) {
    rowOf(grid).DATA_STATUS = 0;
    if (grid.child >= 0) {
        list_.rows()[static_cast<std::size_t>(grid.entry)].row.DATA_STATUS = 0;
    }
    refreshRow(grid);
}

void DataSelectionModel::refreshRow(const DataSelectionGridRow& grid) {
    DataListEntry& entry = list_.rows()[static_cast<std::size_t>(grid.entry)];
    ReportFailures(services_.reporter, error_log_tag::kDataListRefresh,
                   "データリストの更新に失敗しました。", false, [&] {
                       DataListRowRefresher(services_.context, services_.connections,
                                            services_.maintenance, services_.dataSets, list_)
                           .refresh(entry);
                       return true;
                   });
}

DataSelectionResult DataSelectionModel::closeQuery(DataSelectionResult result) {
    if (result == DataSelectionResult::Chosen) {
        return result;
    }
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
    if (processingType_ == 1 && check != FolderCheckResult::Usable) {
        return DataSelectionResult::None;
    }
    return result == DataSelectionResult::None ? DataSelectionResult::Cancelled : result;
}

void DataSelectionModel::close() {
    SearchCondition sort = table_.clearRecord();
    sort.SORTCOL = std::max(sortColumn_, 0);
    sort.SORTTYPE = descending_ ? 1 : 0;
    table_.updateRecordSortField(sort);
    if (processingType_ == 5) {
        return;
    }
    services_.operatorSession.sysDef().dataPlaceRec = standalone() ? 0 : dataPlaceRec_;
    if (processingType_ != 2) {
        services_.operatorSession.writeOperatorSettings();
    }
}

namespace {

bool IsMergedKind(MergeKind kind) {
    return kind == MergeKind::Merged || kind == MergeKind::MergedBranch;
}

/// The progress window of a transfer, closed in every case.
class TransferWindow {
public:
    TransferWindow(UserInteraction& ui, std::string_view caption, std::string_view text) : ui_(ui) {
        ui_.showProgress(caption, text, false);
        ui_.processEvents();
    }
    ~TransferWindow() { ui_.closeProgress(); }
    TransferWindow(const TransferWindow&) = delete;
    TransferWindow& operator=(const TransferWindow&) = delete;

private:
    UserInteraction& ui_;
};

} // namespace

SharedButtonStates DataSelectionModel::sharedButtons(const DataSelectionGridRow* focused,
                                                     SharedButtonStates current) const {
    if (!standalone()) {
        return {};
    }
    if (services_.context.sharedAutoTransfer) {
        return current;
    }
    if (focused == nullptr) {
        return {};
    }
    const DataListRow& row = list_.rows()[static_cast<std::size_t>(focused->entry)].row;
    const bool shared = row.NETDRIVE == 1;
    SharedButtonStates states;
    states.fetch =
        (IsUnusedArea(row) && !shared) || (!IsUnusedArea(row) && shared && row.KYOYULOCK == 0);
    states.store = !IsUnusedArea(row) && shared && row.KYOYULOCK != 0 && row.DATA_STATUS != 1 &&
                   rowOf(*focused).DATA_STATUS != 1;
    return states;
}

void DataSelectionModel::refreshEntry(DataListEntry& entry) {
    try {
        DataListRowRefresher(services_.context, services_.connections, services_.maintenance,
                             services_.dataSets, list_)
            .refresh(entry);
    } catch (const std::exception& e) {
        ui_.error(std::string("データリストの更新に失敗しました。\r") + e.what());
    }
}

SharedFetchOutcome DataSelectionModel::fetchSharedRow(const DataSelectionGridRow& grid) {
    DataListEntry& entry = list_.rows()[static_cast<std::size_t>(grid.entry)];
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
        const TransferWindow window(ui_, "共有データ受信中", "共有データから受信中…");
        try {
            transfers().fetchShared(entry, false);
        } catch (const std::exception& e) {
            ui_.warn(e.what());
        }
    }
    refreshEntry(entry);
    return SharedFetchOutcome::Transferred;
}

SharedFetchResult DataSelectionModel::assignSharedDataSet(const DataSelectionGridRow& grid,
                                                          const std::string& sharedFolder,
                                                          const std::string& serverFolder,
                                                          const std::string& name) {
    DataListEntry& entry = list_.rows()[static_cast<std::size_t>(grid.entry)];
    services_.operatorSession.sysDef().shareDrive = sharedFolder;
    services_.operatorSession.writeOperatorSettings();
    entry.row.NETDRIVE = 1;
    entry.row.KYOYULOCK = 0;
    entry.row.PASNAME = WithoutTrailingSeparator(serverFolder);
    entry.row.ENTTEXT = name;
    entry.row.displayName = name;
    list_.rowPath(entry.row);
    SharedFetchResult result = SharedFetchResult::NotFetched;
    try {
        SharedTransfers transfers = this->transfers();
        if (!list_.updateDataListRecord(entry.row, false, true)) {
            return SharedFetchResult::NotFetched;
        }
        const TransferWindow window(ui_, "共有データ受信中", "共有データから受信中…");
        result = transfers.fetchShared(entry, false);
    } catch (const std::exception& e) {
        ui_.warn(e.what());
    }
    // Read back as the list holds it now.
    list_.lookUpRow(DataListLookUp::ByRecord, entry.row, true);
    list_.readChildRows(entry, true);
    if (result == SharedFetchResult::Fetched) {
        refreshEntry(entry);
    }
    return result;
}

bool DataSelectionModel::storeSharedRow(const DataSelectionGridRow& grid) {
    DataListEntry& entry = list_.rows()[static_cast<std::size_t>(grid.entry)];
    if (entry.row.NETDRIVE != 1 || entry.row.KYOYULOCK == 0) {
        return false;
    }
    if (!ui_.question("共有データの保管を行います。よろしいですか？")) {
        return false;
    }
    const std::string& host = services_.context.connectionSettings.host;
    const bool merged = IsMergedKind(entry.row.GASSAN);
    bool damaged = false;
    if (!services_.maintenance.runDataCheck(host, entry.row.workFolder, false, merged)) {
        entry.row.DATA_STATUS = 1;
        damaged = true;
    }
    if (merged) {
        for (DataListRow& child : entry.children) {
            if (FileExists(JoinPath(child.workFolder, services_.connections.dataSetFile())) &&
                !services_.maintenance.runDataCheck(host, child.workFolder, false, true)) {
                child.DATA_STATUS = 1;
                damaged = true;
            }
        }
    }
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
    refreshEntry(entry);
    return stored;
}

void DataSelectionModel::setSharedAutoTransfer(bool on) {
    services_.context.sharedAutoTransfer = on;
    if (!WriteSharedAutoTransfer(services_.context.appFolders.iniFolder, on)) {
        ui_.warn("共有データの自動化の設定を保存できませんでした。\r" +
                 JoinPath(services_.context.appFolders.iniFolder, "Verda.ini"));
    }
}

} // namespace verda
