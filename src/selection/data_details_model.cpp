/*
 * Backs the data details dialog without its window. prepare reads the folder's stored state into
 * info_ once and works out the read-only, rebuild, clear and notice flags; every text, hint and
 * visibility getter then derives its answer from info_, input_ and those flags, so prepare must
 * run first. Only accept and setRebuilt fill output_, and prepare resets only clearState and
 * rebuilt. The free RebuildDataSet repacks the dialog's input and state for the general rebuild.
 */
#include "selection/data_details_model.h"

#include "common/ascii_case.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_settings_reader.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/operator_session.h"
#include "data/system_variables.h"
#include "datalist/data_set_rebuild.h"
#include "datalist/period_text.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_set_session.h"
#include "datasets/data_state_clearing.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "selection/selection_services.h"

#include <cstdio>
#include <exception>

namespace verda {

namespace {

// Formats one integer into a 96-byte buffer; snprintf cuts any longer result to 95 characters.
std::string Format(const char* format, std::int32_t value) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// An empty stored text shows as kNotSet so no field is blank; a text of spaces is kept as it is.
std::string OrNotSet(const std::string& text) {
    return text.empty() ? std::string(DataDetailsModel::kNotSet) : text;
}

// Each search starts just past the inserted text, so a replacement containing the search text is
// not matched again: "aXb" with X to XX gives "aXXb", and the next search starts at index 3. An
// empty search text returns the input unchanged.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return text;
    }
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

DataDetailsModel::DataDetailsModel(const SelectionServices& services, UserInteraction& ui)
    : services_(services), ui_(ui) {}

// Only the listed pairs have names: data type 2 with code types 1 to 4, and data types 1 and 3
// with code type 1 only. For example, (1, 2) and (2, 5) both give kNotSet.
std::string DataDetailsModel::kindName(std::int32_t dataType, std::int32_t codeType) {
    if (dataType == 1 && codeType == 1) {
        return "法人";
    }
    if (dataType == 2) {
        switch (codeType) {
        case 1:
            return "個人(一般)";
        case 2:
            return "個人(不動産)";
        case 3:
            return "個人(クリニック)";
        case 4:
            return "個人(農業)";
        default:
            break;
        }
    }
    if (dataType == 3 && codeType == 1) {
        return "医療法人";
    }
    return kNotSet;
}

void DataDetailsModel::prepare(const DataDetailsInput& input) {
    input_ = input;
    // The state starts cleared and marked Unknown. A folder whose data file is absent keeps
    // Unknown, which makes the dialog read-only and hides OK.
    info_ = DataSetStateFile::clear();
    info_.status = DataStatus::Unknown;
    const bool standalone = services_.context.connectionSettings.kind == ConnectionKind::Local;
    const std::string dataFile = JoinPath(input_.folder, services_.connections.dataSetFile());
    const bool present =
        !TrimBlanks(input_.folder).empty() &&
        (standalone ? FileExists(dataFile)
                    : services_.maintenance.serverFileOperation("FEXIST", dataFile));
    if (present) {
        info_ = services_.dataSets.readState(input_.folder);
    }
    const DataListRow& row = input_.row;
    const bool named = !TrimBlanks(row.SHOUGOU).empty();
    // A damaged data set offers no OK, so nothing typed could be kept.
    readOnly_ = input_.readOnly || info_.status == DataStatus::Unknown ||
                info_.status == DataStatus::Locked || info_.status == DataStatus::Damaged || !named;
    output_.clearState = false;
    output_.rebuilt = false;
    // From the data selection, the row's NETDRIVE and KYOYULOCK must agree (both 0 or both 1);
    // from the shared selection, the shared state must be Closed. An unnamed row never allows a
    // rebuild.
    if (input_.mode == 0) {
        rebuildAllowed_ = named && ((row.NETDRIVE == 0 && row.KYOYULOCK == 0) ||
                                    (row.NETDRIVE == 1 && row.KYOYULOCK == 1));
    } else {
        rebuildAllowed_ = named && info_.shareStatus == DataStatus::Closed;
    }
    clearOffered_ = false;
    rightsCheckOff_ = false;
    // Both flags start false, so a failing lookup leaves the later ones off. A clear computed
    // before a failing system-value read stays offered, and a Closed data set is never offered
    // one.
    try {
        clearOffered_ = info_.status != DataStatus::Closed &&
                        MayClearDataState(services_.context, services_.settingsReader, info_);
        rightsCheckOff_ = services_.variables.systemIniValue(20) == 1;
    } catch (const std::exception&) {
        // Without the system database nothing is offered beyond the facts.
    }
}

std::string DataDetailsModel::folderText() const {
    const AppContext& context = services_.context;
    const std::string shown = "[" + context.appInfo.zaimuAppTitle + "のデータ]";
    // The folder comes in its own letter case (paths are case-sensitive
    // here) or upper-cased (a registered path): the data folder is replaced
    // in either form.
    return ReplaceAll(ReplaceAll(input_.folder, context.appFolders.dataFolder, shown),
                      AsciiUpper(context.appFolders.dataFolder), shown);
}

std::string DataDetailsModel::stateText() const {
    return DataStateName(info_.status);
}

std::string DataDetailsModel::codeText() const {
    return OrNotSet(info_.code);
}

std::string DataDetailsModel::kindText() const {
    return kindName(info_.dataType, info_.codeType);
}

std::string DataDetailsModel::tradeNameText() const {
    return OrNotSet(info_.tradeName);
}

std::string DataDetailsModel::kanaText() const {
    // A locked data set shows "-" here and for departments and branches, and "-件" for the journal
    // count, instead of its stored figures.
    return info_.status == DataStatus::Locked ? "-" : OrNotSet(info_.kana);
}

std::string DataDetailsModel::nameBoxText() const {
    // The list name wins; without one, the raw trade name is used, which stays empty rather than
    // kNotSet when none is stored.
    return input_.dataListName.empty() ? info_.tradeName : input_.dataListName;
}

std::string DataDetailsModel::fiscalYearText() const {
    // A year of 0 or below counts as unset; 5 gives "5期".
    return info_.fiscalYear > 0 ? Format("%d期", info_.fiscalYear) : std::string(kNotSet);
}

std::string DataDetailsModel::periodText() const {
    // A missing or unparseable date gives kNotSet; otherwise the operator's era table and era
    // setting decide the form.
    if (info_.periodStart.empty() || info_.periodEnd.empty()) {
        return kNotSet;
    }
    const auto start = Date::parse(info_.periodStart);
    const auto end = Date::parse(info_.periodEnd);
    if (!start || !end) {
        return kNotSet;
    }
    return FormatPeriod(*start, *end, services_.operatorSession.eras(),
                        services_.operatorSession.sysDef().showsJapaneseEra());
}

std::string DataDetailsModel::personInChargeText() const {
    return info_.personInCharge != 0 ? std::to_string(info_.personInCharge) : std::string(kNotSet);
}

std::string DataDetailsModel::departmentsText() const {
    if (info_.status == DataStatus::Locked) {
        return "-";
    }
    // Only switch values 1 and 2 produce a department text; any other value shows kNotSet whatever
    // the count.
    if (info_.departmentSwitch == 1) {
        return Format("損益のみに%d部門設定", info_.departmentCount);
    }
    if (info_.departmentSwitch == 2) {
        return Format("全科目に%d部門設定", info_.departmentCount);
    }
    return kNotSet;
}

std::string DataDetailsModel::branchesText() const {
    if (info_.status == DataStatus::Locked) {
        return "-";
    }
    return info_.branchSwitch == 1 ? Format("%d支店設定", info_.branchCount) : std::string(kNotSet);
}

std::string DataDetailsModel::journalCountText() const {
    return info_.status == DataStatus::Locked ? std::string("-件")
                                              : Format("%d件", info_.journalCount);
}

bool DataDetailsModel::okVisible() const {
    // Unknown and Damaged never show OK. Otherwise OK shows when the dialog is editable, or when
    // it is read-only but a clear is offered: a Locked set with a clear offered shows OK, and one
    // without hides it.
    if (info_.status == DataStatus::Unknown || info_.status == DataStatus::Damaged) {
        return false;
    }
    return !(readOnly_ && !clearOffered_);
}

std::vector<std::string> DataDetailsModel::keyCaptions(bool inputMethodOn) const {
    std::vector<std::string> captions;
    // There are always seven captions, all bare except F7 when a rebuild applies.
    for (int key = 1; key <= 7; ++key) {
        captions.push_back("F" + std::to_string(key) + ":");
    }
    if (rebuildAllowed_ && !inputMethodOn) {
        captions.back() = "F7:再構築";
    }
    return captions;
}

std::string DataDetailsModel::folderHint() const {
    const AppContext& context = services_.context;
    return folderText() + "|データの場所です。\r\n\r\n[" + context.appInfo.zaimuAppTitle +
           "のデータ]は、\"" + context.appFolders.dataFolder + "\"です。";
}

std::string DataDetailsModel::nameHint() const {
    // Both texts, like every hint here, put a short text and a long one on either side of "|".
    if (readOnly_) {
        return "ﾃﾞｰﾀ選択画面におけるﾃﾞｰﾀの表示名です。|「データ選択」画面におけるﾃﾞｰﾀの表示名です"
               "。\r\n決算書、試算表、元帳などの社名の印字は「基本設定」の「名称・期間」ﾀﾌﾞで変更し"
               "ま"
               "す。";
    }
    return "ﾃﾞｰﾀ選択画面におけるﾃﾞｰﾀの表示名を変更できます。|「データ選択」画面におけるﾃﾞｰﾀの表"
           "示名を変更できます。\r\n決算書、試算表、元帳などの社名の印字は「基本設定」の「名称・期"
           "間」ﾀﾌﾞで変更します。";
}

const char* DataDetailsModel::clearStateHint() {
    return "データ状態をクリアします。|「データ処理中にアプリケーションが異常終了した」等でデータが"
           "「使用中」になってしまった場合に、この項目にチェックを入れて［OK］を押すと次回よりデー"
           "タ"
           "の選択が可能となります。";
}

const char* DataDetailsModel::updateLockHint() {
    return "データ更新の許可／禁止を設定します。|"
           "この項目にチェックを入れると、「データ選択」画面から"
           "古いバージョンのデータ（更新が必要なデータ）の選択を不可にします。\r\n※選択不可データは"
           "グレー表示されます。";
}

const char* DataDetailsModel::okHint() {
    return "内容を保存して画面を閉じます。|内容を保存して画面を閉じます。";
}

const char* DataDetailsModel::cancelHint() {
    return "画面を閉じます。|画面を閉じます。";
}

bool DataDetailsModel::accept(std::string& nameBox, bool clearChecked, bool updateLockChecked) {
    // A blank name keeps the dialog open and leaves output_ untouched. Answering yes puts the
    // trade name (kNotSet when none) into the box, to be confirmed with another OK.
    if (TrimBlanks(nameBox).empty()) {
        if (ui_.question("データリスト名が入力されていません。会社名を設定しますか？")) {
            nameBox = tradeNameText();
        }
        return false;
    }
    output_.dataListName = nameBox;
    // A checked box counts only while the clear is offered, so it is ignored on a damaged or
    // unread data set.
    output_.clearState = clearStateOffered() && clearChecked;
    output_.updateLock = updateLockChecked ? 1 : 0;
    return true;
}

bool RebuildDataSet(const RebuildServices& services, const DataDetailsInput& input,
                    const DataSetState& info, UserInteraction& ui) {
    // Copies the dialog's mode, folder, row and read status into a rebuild target and returns the
    // result of the overload that takes one.
    DataSetRebuildTarget target;
    target.mode = input.mode;
    target.folder = input.folder;
    target.row = input.row;
    target.status = info.status;
    return RebuildDataSet(services, target, ui);
}

} // namespace verda
