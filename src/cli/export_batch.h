#pragma once

#include "cli/batch_report.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace verda {

struct AppContext;
class ConsoleInteraction;
class LinkageSession;
struct DataListRow;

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
    /// The depreciation schedule of the same run, as CSV or HTML by the
    /// name's extension; empty: none.
    std::string scheduleFile;
    /// The CSV in UTF-8 instead of Shift_JIS.
    bool scheduleUtf8 = false;

    /// Every data set of the data list the operator may use, one file each
    /// in outputDir (instead of dataFolder and outputFile). scheduleFile then
    /// names only the kind of schedule written beside each file ("csv",
    /// "html" or a name with that extension).
    bool all = false;
    std::string outputDir;
    /// The CSV report of the run; empty: "連動結果.csv" in outputDir.
    std::string reportFile;
    /// The report in UTF-8 (with a byte order mark) instead of Shift_JIS.
    bool reportUtf8 = false;
    /// Standard error is a terminal: the progress is one line redrawn.
    bool progressTerminal = false;
};

/// Exit statuses of verda-export.
enum class ExportExitStatus : int {
    Written = 0,
    Refused = 1,
    Usage = 2,
    Notice = 3,
    Failed = 4,
    /// --all: some data sets were refused or ended with a notice, every
    /// other one was written.
    SomeNotWritten = 5,
};

/// The process exit status of a run's status.
constexpr int ExitStatusCode(ExportExitStatus status) {
    return static_cast<int>(status);
}

/// The wizard's road without windows, on the program's LinkageSession:
/// start-up, sign-on, the chosen data set's checks, the summary and the
/// export run, then the session's close on every road. Messages go to the
/// ConsoleInteraction (standard error); the written file's path alone goes
/// to out (standard output).
class ExportBatch {
public:
    /// session (whose instance guard the caller holds), ui and out outlive
    /// the batch.
    ExportBatch(LinkageSession& session, ConsoleInteraction& ui, std::ostream& out);

    /// Runs the road once and returns the exit status: 0 written, 3 finished with a notice, 4
    /// export failed (also when the data set's usage mark could not be reset), 1 refused, 2 usage
    /// or start-up error, 128 + the signal number when a stop was requested before the file was
    /// written (a stop that comes while the file is being written lets it finish; the status is
    /// then the file's).
    ///
    /// With `all` the road goes over every data set of the operator's data
    /// list after one sign-on, releasing each data set before the next, and
    /// writes the summary and the CSV report: 0 every data set written,
    /// 5 some refused or ended with a notice, 4 some failed, 1 the sign-on
    /// refused or no data set in the list, 2 usage or start-up error,
    /// 128 + the signal number when a stop ended the run before the last data
    /// set (the data set under way is finished first).
    int run(const ExportBatchOptions& options);

    /// Asks the run to end after the step under way, releasing what it holds
    /// as on any other road. A request on a database server that gets no
    /// answer within ServerWaits::kShortWait from now on has its connection
    /// cut, so a server that froze does not hold the step for ever. Safe to
    /// call from another thread.
    void requestStop(int signalNumber);

    /// The outcomes of the last run with --all, in data list order.
    const std::vector<DataSetOutcome>& outcomes() const { return outcomes_; }

private:
    /// --clear-state: the sign-on, then clearState.
    ExportExitStatus runClearState(const ExportBatchOptions& options);
    /// --clear-state after the sign-on: the rights rule of the data
    /// details, then the state back to 1.
    ExportExitStatus clearState(const ExportBatchOptions& options);
    /// One data set's road from the folder check to the written file.
    struct DataSetJob {
        std::string folder;
        std::string output;
        std::string scheduleFile;
        bool scheduleUtf8 = false;
        /// A run over the data list: the stop requests wait for the end of
        /// the data set, and no completion message is given.
        bool partOfAll = false;
    };

    ExportExitStatus runSteps(const ExportBatchOptions& options);
    int runAll(const ExportBatchOptions& options);
    /// The second start-up stage and the sign-on; none to go on, else the
    /// exit status.
    std::optional<ExportExitStatus> signOn(const ExportBatchOptions& options);
    DataSetOutcome exportDataSet(const DataSetJob& job);
    /// A stop was asked for or a fatal database error was reported: the
    /// road ends after the step under way.
    bool halted() const;
    /// A data set of the list that the data selection would not let be
    /// chosen: the refusal, or empty.
    std::string selectionRefusal(const DataListRow& row) const;

    LinkageSession& session_;
    AppContext& context_;
    ConsoleInteraction& ui_;
    std::ostream& out_;
    std::atomic<int> stopSignal_{0};
    std::vector<DataSetOutcome> outcomes_;
};

} // namespace verda
