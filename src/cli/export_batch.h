#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace verda {

struct AppContext;
class ConsoleInteraction;

/// The command line of verda-export, already parsed.
struct ExportBatchOptions {
    /// The data folder to export (relative paths are taken from the working
    /// folder).
    std::string dataFolder;
    /// The operator number as typed at sign-on.
    std::string operatorCode;
    std::string password;
    /// The intermediate file; empty: the series settings' EXPORTFILE.
    std::string outputFile;
    /// Database server; empty: standalone (local databases).
    std::string server;
    /// The host application's function number; 0 when started alone.
    std::int32_t functionNumber = 0;
    /// Shared data sets fetched before and stored back after the export:
    /// the stored choice of the data selection when not given.
    std::optional<bool> sharedAutoTransfer;
    /// Clears the data set's state (a "使用中" mark left by a run that ended
    /// abnormally) instead of exporting.
    bool clearState = false;
};

/// Exit statuses of verda-export.
enum ExportExitStatus : int {
    kExitWritten = 0,
    kExitRefused = 1,
    kExitUsage = 2,
    kExitNotice = 3,
    kExitFailed = 4,
};

/// The wizard's road without windows: start-up, sign-on, the chosen data
/// set's checks, the summary and the export run, then the close of the main
/// form on every road. Messages go to the ConsoleInteraction (standard
/// error); the written file's path alone goes to out (standard output).
class ExportBatch {
public:
    ExportBatch(AppContext& context, ConsoleInteraction& ui, std::string programPath,
                std::ostream& out);

    /// Runs the road once (the caller holds the single-instance guard) and
    /// returns the exit status: 0 written, 3 finished with a notice, 4 export
    /// failed (also when the data set's usage mark could not be reset),
    /// 1 refused, 2 usage or start-up error, 128 + the signal number when a
    /// stop was requested before the file was written (a stop that comes
    /// while the file is being written lets it finish; the status is then the
    /// file's).
    int Run(const ExportBatchOptions& options);

    /// Asks the run to end after the step under way, releasing what it holds
    /// as on any other road. Safe to call from another thread.
    void RequestStop(int signalNumber) { stopSignal_.store(signalNumber); }

private:
    int RunSteps(const ExportBatchOptions& options, class AppStartup& startup);
    /// --clear-state after the sign-on: the rights rule of the data
    /// details, then the state back to 1.
    int ClearState(const ExportBatchOptions& options, class DataModule& dm);
    int RunExportSteps(const ExportBatchOptions& options, class AppStartup& startup);

    AppContext& context_;
    ConsoleInteraction& ui_;
    std::string programPath_;
    std::ostream& out_;
    std::atomic<int> stopSignal_{0};
    std::atomic<bool> fatalDbError_{false};
};

} // namespace verda
