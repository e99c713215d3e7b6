#include "cli/export_batch.h"

#include "app/app_startup.h"
#include "app/export_summary.h"
#include "app/linkage_setup.h"
#include "app/sign_on.h"
#include "app/startup_messages.h"
#include "cli/console_interaction.h"
#include "data/app_context.h"
#include "data/data_module.h"
#include "data/data_set_state_file.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_state_clearing.h"
#include "datasets/open_data_set.h"
#include "datasets/shared_data.h"
#include "export/export_error.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "selection/shared_transfers.h"

#include <exception>
#include <filesystem>

namespace verda {

namespace {

/// An absolute path without "." and ".." parts; the text as given when the
/// working folder cannot be had.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

/// An absolute folder without a trailing separator; the data list stores data
/// folders that way.
std::string AbsoluteFolder(const std::string& path) {
    return path.empty() ? path : WithoutTrailingSeparator(AbsolutePath(path));
}

std::string AbsoluteFile(const std::string& path) {
    return path.empty() || FileNamePart(path).empty() ? path : AbsolutePath(path);
}

/// Closes the exporter's progress window however the run ends.
class ProgressScope {
public:
    explicit ProgressScope(UserInteraction& ui) : ui_(ui) {
        ui_.showProgress("連動データの作成中", "連動データの作成中です…", false);
    }
    ~ProgressScope() { ui_.closeProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    UserInteraction& ui_;
};

} // namespace

ExportBatch::ExportBatch(AppContext& context, ConsoleInteraction& ui, std::string programPath,
                         std::ostream& out)
    : context_(context), ui_(ui), programPath_(std::move(programPath)), out_(out) {}

int ExportBatch::Run(const ExportBatchOptions& options) {
    context_.requestTerminate = [this] { fatalDbError_.store(true); };
    AppStartup startup(context_, ui_, programPath_);
    startup.InstallHooks();
    int status = kExitUsage;
    try {
        status = RunSteps(options, startup);
    } catch (const FileError& e) {
        ui_.error(e.what());
        status = kExitFailed;
    } catch (const std::exception& e) {
        ui_.error(std::string("中間ファイルの作成に失敗しました。\r原因: ") + e.what());
        status = kExitFailed;
    }
    const bool closed = startup.CloseQuery();
    startup.RemoveHooks();
    context_.requestTerminate = nullptr;
    const bool written = status == kExitWritten || status == kExitNotice;
    if (const int signal = stopSignal_.load(); signal != 0 && !written) {
        // Stopped before the file was written.
        return 128 + signal;
    }
    if (!closed) {
        // The data set's usage mark could not be reset (reported by the close).
        return kExitFailed;
    }
    return status;
}

int ExportBatch::RunSteps(const ExportBatchOptions& options, AppStartup& startup) {
    if (!options.clearState) {
        return RunExportSteps(options, startup);
    }
    if (!startup.LoadApplicationInfo() || !startup.StartupInitialize()) {
        return kExitUsage;
    }
    DataModule& dm = startup.dm();
    // Clearing the state moves no data: whatever the stored choice of the
    // automatic shared transfers, the close stores nothing back.
    context_.sharedAutoTransfer = false;
    startup.BeginSignOn();
    SignOnRequest request;
    request.kind = options.server.empty() ? 0 : 1;
    request.operatorCode = options.operatorCode;
    request.password = options.password;
    request.host = options.server;
    LocalSettingsFile settingsFile = startup.localSettingsFile();
    const bool signedOn = SignOnCheck(dm, settingsFile, request) == SignOnResult::SignedOn;
    ClearSecret(request.password);
    if (!startup.FinishSignOn(signedOn) || stopSignal_.load() != 0 || fatalDbError_.load()) {
        return kExitRefused;
    }
    return ClearState(options, dm);
}

int ExportBatch::ClearState(const ExportBatchOptions& options, DataModule& dm) {
    const std::string folder = AbsoluteFolder(options.dataFolder);
    const bool standalone = context_.connectionSettings.kind == kLocalConnection;
    const std::string dataFile = JoinPath(folder, dm.connections().dataSetFile());
    if (!(standalone ? FileExists(dataFile)
                     : dm.maintenance().serverFileOperation("FEXIST", dataFile))) {
        ui_.warn("このフォルダには財務データがありません。\r");
        return kExitRefused;
    }
    DataSetStateFile stateFile(dm);
    const DataSetState state =
        standalone ? stateFile.ReadFile(folder) : stateFile.ReadIniFile(folder);
    if (state.status == kDataStatusClosed) {
        ui_.inform("このデータの状態はクリアの必要がありません。");
        return kExitWritten;
    }
    if (state.status == kDataStatusDamaged || state.status == kDataStatusUnknown) {
        // The data details offer no clearing here: a damaged data set is rebuilt.
        ui_.error(FirstSentence(DataStateMessage(state.status, folder, 0, 0, {})));
        return kExitRefused;
    }
    if (!MayClearDataState(dm, state)) {
        ui_.error(ClearStateRefusal(dm, folder, state));
        return kExitRefused;
    }
    if (!ClearDataState(dm, folder)) {
        return kExitFailed;
    }
    ui_.inform("データの状態をクリアしました。");
    return kExitWritten;
}

int ExportBatch::RunExportSteps(const ExportBatchOptions& options, AppStartup& startup) {
    // Each step ends the road when a stop was asked for or a fatal database
    // error was reported; the close that follows releases what is held.
    const auto halted = [this] { return stopSignal_.load() != 0 || fatalDbError_.load(); };

    if (!startup.LoadApplicationInfo()) {
        return kExitUsage;
    }
    const bool startedByHost = options.functionNumber != 0;
    const std::unique_ptr<DepreciationExporter> exporter =
        CreateExporter(context_, programPath_, options.functionNumber, {});
    if (!startup.CheckExporterCreated(exporter->targetProgramName())) {
        return kExitUsage;
    }
    if (!startup.CheckInstalledVersion(exporter->productVersion(), exporter->minimumVersion())) {
        return kExitUsage;
    }
    std::string output = AbsoluteFile(options.outputFile);
    if (output.empty() && !startedByHost) {
        // The wizard's output page starts from the series settings.
        output = exporter->outputFile();
    }
    if (output.empty()) {
        ui_.error("中間ファイルが指定されていません。\r--output で指定してください"
                  "（シリーズの設定ファイルにも指定がありません）。");
        return kExitUsage;
    }
    output = ResolveOutputPath(output, startup.documentsFolder());
    if (const std::string problem = OutputFileProblem(output, startup.systemDrive());
        !problem.empty()) {
        ui_.warn(problem);
        return kExitUsage;
    }
    if (halted()) {
        return kExitRefused;
    }
    if (!startup.StartupInitialize()) {
        return kExitUsage;
    }
    DataModule& dm = startup.dm();
    exporter->setDataModule(&dm);
    InstallSharedRowTransfers(dm);

    startup.BeginSignOn();
    SignOnRequest request;
    request.kind = options.server.empty() ? 0 : 1;
    request.operatorCode = options.operatorCode;
    request.password = options.password;
    request.host = options.server;
    LocalSettingsFile settingsFile = startup.localSettingsFile();
    const bool signedOn = SignOnCheck(dm, settingsFile, request) == SignOnResult::SignedOn;
    ClearSecret(request.password);
    if (!startup.FinishSignOn(signedOn) || halted()) {
        return kExitRefused;
    }

    if (options.sharedAutoTransfer) {
        context_.sharedAutoTransfer = *options.sharedAutoTransfer;
    }
    context_.currentDataSet.dataFolder = AbsoluteFolder(options.dataFolder);
    // A shared data set is fetched to this computer before its folder is
    // checked: until then the working folder may hold nothing.
    if (ReceiveSharedData(dm, context_.sharedAutoTransfer) != 1) {
        return kExitRefused;
    }
    const DataFolderCheck folderCheck = CheckDataFolder(dm, context_.currentDataSet.dataFolder);
    if (folderCheck.result != 1) {
        if (folderCheck.result == 0) {
            ui_.warn("このフォルダには財務データがありません。\r");
        } else if (!folderCheck.reported) {
            // The data selection shows such a row in red; here the state is named.
            ui_.error(FirstSentence(
                DataStateMessage(folderCheck.state, context_.currentDataSet.dataFolder, 0, 0, {})));
        }
        return kExitRefused;
    }
    if (halted()) {
        return kExitRefused;
    }

    const OpenPassResult opened = OpenChosenDataSet(startup.dm(), exporter->minimumVersion());
    if (!opened.opened()) {
        if (!opened.question.empty()) {
            ui_.error(FirstSentence(opened.question));
        }
        return kExitRefused;
    }
    if (halted()) {
        return kExitRefused;
    }

    const ExportConditions conditions = MakeExportConditions(context_.currentDataSet);
    exporter->setConditions(conditions);
    if (const std::string problem = IndividualDataProblem(conditions); !problem.empty()) {
        ui_.error(FirstSentence(problem));
        return kExitRefused;
    }
    exporter->setOutputFile(output);

    SummaryFacts facts;
    facts.clientName = exporter->clientName();
    facts.fiscalYear = conditions.fiscalYear;
    facts.periodStart = conditions.periodStart;
    facts.periodEnd = conditions.periodEnd;
    facts.showsJapaneseEra = dm.operatorSession().sysDef().showsJapaneseEra();
    facts.outputPath = output;
    for (const std::string& line : BuildSummaryLines(facts, dm.operatorSession().eras())) {
        ui_.write(line);
    }
    if (halted()) {
        return kExitRefused;
    }

    ExportResult result = ExportResult::Failed;
    {
        const ProgressScope progress(ui_);
        result = exporter->RunExport(ui_);
    }
    if (result == ExportResult::Success) {
        if (!startedByHost) {
            ui_.inform("中間ファイルが作成されました。\r");
        }
        out_ << output << '\n';
        out_.flush();
        return kExitWritten;
    }
    if (result == ExportResult::Notice) {
        return kExitNotice;
    }
    ui_.error("中間ファイルの作成に失敗しました。\r");
    return kExitFailed;
}

} // namespace verda
