#include "datasets/open_data_set.h"

#include "common/user_interaction.h"
#include "common/version_check.h"
#include "data/data_module.h"
#include "datasets/shared_data.h"

#include <optional>

namespace verda {

namespace {

constexpr const char* kConnectQuestion =
    "データの接続に失敗しました。\rデータ選択画面を開き、別のデータを選択しますか？\r";

/// Closes the progress window however the connecting steps end.
class ProgressScope {
public:
    explicit ProgressScope(UserInteraction& ui) : ui_(ui) {
        ui_.showProgress("接続中", "会計データに接続中です…", false);
    }
    ~ProgressScope() { ui_.closeProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    UserInteraction& ui_;
};

OpenPassResult ConnectSteps(DataModule& dm, std::string_view minimumVersion) {
    AppContext& context = dm.context();
    const std::string folder = context.currentDataSet.dataFolder;
    // After a fatal report a failed step says nothing about the data set:
    // its answer came from a connection that is gone.
    const auto fatal = [&]() -> std::optional<OpenPassResult> {
        if (!dm.errors().fatal()) {
            return std::nullopt;
        }
        if (context.dataSetOpen) {
            dm.disconnectDataSet(folder, true, false);
            context.dataSetOpen = false;
        }
        return OpenPassResult{OpenStep::FatalDatabaseError, {}};
    };
    context.dataSetOpen = dm.connectDataSet(context.connectionSettings.host, folder, true);
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!context.dataSetOpen) {
        return {OpenStep::NotConnected, kConnectQuestion};
    }
    const bool settingsRead = dm.settingsReader().readDataSetSettings();
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!settingsRead) {
        // It was marked in use a moment ago: a refused data set must not
        // stay marked, neither when the user gives up (the folder is cleared,
        // so the close could not find it) nor when another one is chosen.
        dm.disconnectDataSet(folder, true, false);
        context.dataSetOpen = false;
        return {OpenStep::NoBasicSettings, kConnectQuestion};
    }
    const bool mayUse = dm.settingsReader().operatorMayUseDataSet();
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!mayUse) {
        dm.disconnectDataSet(folder, true, false);
        context.dataSetOpen = false;
        return {
            OpenStep::NoRights,
            "このデータを扱う権限がありません。\rデータ選択画面を開き、別のデータを選択しますか？"
            "\r"};
    }
    context.currentDataSet.dataVersion = dm.settingsReader().readDataVersion();
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!CheckVersion(context.currentDataSet.dataVersion, minimumVersion)) {
        dm.disconnectDataSet(folder, true, false);
        context.dataSetOpen = false;
        return {OpenStep::OldDataVersion,
                "このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:" +
                    std::string(minimumVersion) + "以降のデータを選択して下さい。" + "\r" + "\r" +
                    "データ選択画面を開き、別のデータを選択しますか？" + "\r"};
    }
    return {OpenStep::Opened, {}};
}

/// The connecting steps under the progress window, off the window thread
/// where the front end has one, so that the windows stay alive.
OpenPassResult Connect(DataModule& dm, std::string_view minimumVersion) {
    UserInteraction& ui = dm.ui();
    const ProgressScope progress(ui);
    OpenPassResult result;
    ui.runWork([&] { result = ConnectSteps(dm, minimumVersion); });
    return result;
}

} // namespace

OpenPassResult OpenChosenDataSet(DataModule& dm, std::string_view minimumVersion) {
    AppContext& context = dm.context();
    if (!ConvLocalPathToSharePath(dm, context.currentDataSet.dataFolder).ok) {
        return {
            OpenStep::PathNotConverted,
            "共有データパスの変換に失敗しました。\rデータ選択画面を開き、選択しなおしますか？\r"};
    }
    if (ReceiveSharedData(dm, context.sharedAutoTransfer) != 1) {
        return {OpenStep::SharedNotReady, {}};
    }
    OpenPassResult result = Connect(dm, minimumVersion);
    if (!result.opened()) {
        SendSharedData(dm, context.sharedAutoTransfer);
    }
    return result;
}

} // namespace verda
