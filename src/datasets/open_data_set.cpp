#include "datasets/open_data_set.h"

#include "common/user_interaction.h"
#include "common/version_check.h"
#include "data/app_context.h"
#include "data/data_set_settings_reader.h"
#include "data/database_connections.h"
#include "datasets/data_set_session.h"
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

OpenPassResult ConnectSteps(AppContext& context, DataSetSession& dataSets,
                            DataSetSettingsReader& settingsReader,
                            std::string_view minimumVersion) {
    const std::string folder = context.currentDataSet.dataFolder;
    // After a fatal report a failed step says nothing about the data set:
    // its answer came from a connection that is gone.
    const auto fatal = [&]() -> std::optional<OpenPassResult> {
        if (!context.fatalError) {
            return std::nullopt;
        }
        if (context.dataSetOpen) {
            dataSets.disconnect(folder, true);
            context.dataSetOpen = false;
        }
        return OpenPassResult{OpenStep::FatalDatabaseError, {}};
    };
    context.dataSetOpen = dataSets.connect(context.connectionSettings.host, folder, true);
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!context.dataSetOpen) {
        return {OpenStep::NotConnected, kConnectQuestion};
    }
    const bool settingsRead = settingsReader.readDataSetSettings();
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!settingsRead) {
        // It was marked in use a moment ago: a refused data set must not
        // stay marked, neither when the user gives up (the folder is cleared,
        // so the close could not find it) nor when another one is chosen.
        dataSets.disconnect(folder, true);
        context.dataSetOpen = false;
        return {OpenStep::NoBasicSettings, kConnectQuestion};
    }
    const bool mayUse = settingsReader.operatorMayUseDataSet();
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!mayUse) {
        dataSets.disconnect(folder, true);
        context.dataSetOpen = false;
        return {
            OpenStep::NoRights,
            "このデータを扱う権限がありません。\rデータ選択画面を開き、別のデータを選択しますか？"
            "\r"};
    }
    context.currentDataSet.dataVersion = settingsReader.readDataVersion();
    if (auto ended = fatal()) {
        return *ended;
    }
    if (!CheckVersion(context.currentDataSet.dataVersion, minimumVersion)) {
        dataSets.disconnect(folder, true);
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
OpenPassResult Connect(AppContext& context, DataSetSession& dataSets,
                       DataSetSettingsReader& settingsReader, UserInteraction& ui,
                       std::string_view minimumVersion) {
    const ProgressScope progress(ui);
    OpenPassResult result;
    ui.runWork([&] { result = ConnectSteps(context, dataSets, settingsReader, minimumVersion); });
    return result;
}

} // namespace

OpenPassResult OpenChosenDataSet(AppContext& context, DataSetSession& dataSets,
                                 DataSetSettingsReader& settingsReader,
                                 SharedDataTransfer& sharedData, UserInteraction& ui,
                                 std::string_view minimumVersion) {
    if (!sharedData.sharePathOf(context.currentDataSet.dataFolder).ok) {
        const std::string listed = sharedData.listedFolderProblem();
        return {OpenStep::PathNotConverted,
                (listed.empty() ? "共有データパスの変換に失敗しました。" : listed + "\r") +
                    "\rデータ選択画面を開き、選択しなおしますか？\r"};
    }
    if (sharedData.receive(context.sharedAutoTransfer) != SharedReceiveResult::Ready) {
        return {OpenStep::SharedNotReady, {}};
    }
    OpenPassResult result = Connect(context, dataSets, settingsReader, ui, minimumVersion);
    if (!result.opened()) {
        sharedData.send(context.sharedAutoTransfer);
    }
    return result;
}

} // namespace verda
