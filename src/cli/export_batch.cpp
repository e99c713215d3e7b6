#include "cli/export_batch.h"

#include "app/export_summary.h"
#include "app/linkage_session.h"
#include "app/sign_on.h"
#include "app/startup_messages.h"
#include "cli/batch_progress.h"
#include "cli/console_interaction.h"
#include "common/ascii_case.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/folder_name_check.h"
#include "datalist/data_list.h"
#include "datalist/data_list_rules.h"
#include "datalist/shared_transfers.h"
#include "datasets/data_folder_check.h"
#include "datasets/data_set_session.h"
#include "datasets/data_state_clearing.h"
#include "datasets/open_data_set.h"
#include "datasets/shared_data.h"
#include "depreciation/stored_figure_check.h"
#include "export/export_text_format.h"
#include "export/schedule_files.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "platform/sjis.h"
#include "printing/schedule_pages.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <sys/stat.h>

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

// The checks of the files named on the command line, each worded as its own
// file's: there is no [次へ] to click here.
constexpr OutputFileWording kOutputWording{"中間ﾌｧｲﾙ", false};
constexpr OutputFileWording kScheduleWording{"償却明細のﾌｧｲﾙ", false};
constexpr OutputFileWording kReportWording{"連動結果の一覧", false};

/// The first of the paths that is a symbolic link, else empty.
std::string LinkNamedLike(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
        struct stat st {};
        if (!path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            return path;
        }
    }
    return {};
}

/// Whether two paths name one file: the same text once links and "." and
/// ".." are resolved, or the same file on disk.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) {
        return true;
    }
    const std::filesystem::path ra = std::filesystem::weakly_canonical(a, ec);
    if (ec) {
        return a == b;
    }
    const std::filesystem::path rb = std::filesystem::weakly_canonical(b, ec);
    return ec ? a == b : ra == rb;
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

ExportBatch::ExportBatch(LinkageSession& session, ConsoleInteraction& ui, std::ostream& out)
    : session_(session), context_(session.context()), ui_(ui), out_(out) {
    context_.clearsStateByOption = true;
}

bool ExportBatch::halted() const {
    return stopSignal_.load() != 0 || session_.fatalError();
}

void ExportBatch::requestStop(int signalNumber) {
    stopSignal_.store(signalNumber);
    // A server that stopped answering would hold the step under way for ever.
    context_.serverWaits->requestStop();
}

int ExportBatch::run(const ExportBatchOptions& options) {
    int status = ExitStatusCode(ExportExitStatus::Usage);
    try {
        status = options.all          ? runAll(options)
                 : options.clearState ? ExitStatusCode(runClearState(options))
                                      : ExitStatusCode(runSteps(options));
    } catch (const FileError& e) {
        ui_.error(e.what());
        status = ExitStatusCode(ExportExitStatus::Failed);
    } catch (const std::exception& e) {
        ui_.error(std::string("中間ファイルの作成に失敗しました。\r原因: ") + e.what());
        status = ExitStatusCode(ExportExitStatus::Failed);
    }
    // On every road: the data set and the sign-on released, the series
    // settings saved.
    const bool closed = session_.close();
    const bool written = status == ExitStatusCode(ExportExitStatus::Written) ||
                         status == ExitStatusCode(ExportExitStatus::Notice);
    if (const int signal = stopSignal_.load(); signal != 0 && !written && !options.all) {
        // Stopped before the file was written.
        return 128 + signal;
    }
    if (!closed) {
        // The data set's usage mark could not be reset (reported by the close).
        return ExitStatusCode(ExportExitStatus::Failed);
    }
    return status;
}

ExportExitStatus ExportBatch::runClearState(const ExportBatchOptions& options) {
    if (!session_.loadApplicationInfo()) {
        return ExportExitStatus::Usage;
    }
    if (const std::optional<ExportExitStatus> status = signOn(options)) {
        return *status;
    }
    // Clearing the state moves no data: whatever the stored choice of the
    // automatic shared transfers, the close stores nothing back.
    context_.sharedAutoTransfer = false;
    if (halted()) {
        return ExportExitStatus::Refused;
    }
    return clearState(options);
}

ExportExitStatus ExportBatch::clearState(const ExportBatchOptions& options) {
    const std::string folder = AbsoluteFolder(options.dataFolder);
    if (const std::string problem = DatabaseFolderProblem("データフォルダ", folder);
        !problem.empty()) {
        ui_.error(problem);
        return ExportExitStatus::Refused;
    }
    const bool standalone = context_.connectionSettings.kind == ConnectionKind::Local;
    const std::string dataFile = JoinPath(folder, session_.connections().dataSetFile());
    if (!(standalone ? FileExists(dataFile)
                     : session_.maintenance().serverFileOperation("FEXIST", dataFile))) {
        ui_.warn("このフォルダには財務データがありません。\r");
        return ExportExitStatus::Refused;
    }
    const DataSetState state =
        standalone ? session_.stateFile().readFile(folder) : session_.dataSets().readState(folder);
    if (state.status == DataStatus::Closed) {
        ui_.inform("このデータの状態はクリアの必要がありません。");
        return ExportExitStatus::Written;
    }
    if (state.status == DataStatus::Damaged || state.status == DataStatus::Unknown) {
        // The data details offer no clearing here: a damaged data set is rebuilt.
        ui_.error(FirstSentence(DataStateMessage(state.status, folder, 0, 0, {})));
        return ExportExitStatus::Refused;
    }
    if (!MayClearDataState(context_, session_.settingsReader(), state)) {
        ui_.error(ClearStateRefusal(context_, folder, state));
        return ExportExitStatus::Refused;
    }
    if (!ClearDataState(context_, session_.connections(), session_.stateFile(), session_.errors(),
                        folder)) {
        return ExportExitStatus::Failed;
    }
    ui_.inform("データの状態をクリアしました。");
    return ExportExitStatus::Written;
}

std::optional<ExportExitStatus> ExportBatch::signOn(const ExportBatchOptions& options) {
    if (!session_.initialize()) {
        return ExportExitStatus::Usage;
    }
    session_.beginSignOn();
    SignOnRequest request;
    request.kind = options.server.empty() ? ConnectionKind::Local : ConnectionKind::Server;
    request.operatorCode = options.operatorCode;
    request.password = options.password;
    request.host = options.server;
    const bool signedOn = session_.checkSignOn(request) == SignOnResult::SignedOn;
    ClearSecret(request.password);
    if (!session_.finishSignOn(signedOn)) {
        return ExportExitStatus::Refused;
    }
    InstallSharedRowTransfers(session_.sharedData(), context_, session_.connections(),
                              session_.errors(), session_.operatorSession(), session_.maintenance(),
                              session_.dataSets(), ui_);
    if (options.sharedAutoTransfer) {
        // --shared overrides the stored choice read at the sign-on.
        context_.sharedAutoTransfer = *options.sharedAutoTransfer;
    }
    return std::nullopt;
}

ExportExitStatus ExportBatch::runSteps(const ExportBatchOptions& options) {
    // Each step ends the road when a stop was asked for or a fatal database
    // error was reported; the close that follows releases what is held.
    if (!session_.prepare(options.functionNumber)) {
        return ExportExitStatus::Usage;
    }
    const bool startedByHost = options.functionNumber != 0;
    const std::string scheduleFile = AbsoluteFile(options.scheduleFile);
    if (!scheduleFile.empty()) {
        if (ScheduleFileKindOf(scheduleFile) == ScheduleFileKind::Unknown) {
            ui_.error("償却明細のファイル名の拡張子は .csv、.html または .pdf にしてください。");
            return ExportExitStatus::Usage;
        }
        if (const std::string problem =
                OutputFileProblem(scheduleFile, session_.systemDrive(), kScheduleWording);
            !problem.empty()) {
            ui_.warn(problem);
            return ExportExitStatus::Usage;
        }
    }
    std::string output = AbsoluteFile(options.outputFile);
    if (output.empty() && !startedByHost) {
        // The wizard's output page starts from the series settings.
        output = session_.startingOutputFile();
    }
    if (output.empty()) {
        ui_.error("中間ファイルが指定されていません。\r--output で指定してください"
                  "（シリーズの設定ファイルにも指定がありません）。");
        return ExportExitStatus::Usage;
    }
    output = ResolveOutputPath(output, session_.documentsFolder());
    if (const std::string problem =
            OutputFileProblem(output, session_.systemDrive(), kOutputWording);
        !problem.empty()) {
        ui_.warn(problem);
        return ExportExitStatus::Usage;
    }
    if (halted()) {
        return ExportExitStatus::Refused;
    }
    if (const std::optional<ExportExitStatus> status = signOn(options)) {
        return *status;
    }
    if (halted()) {
        return ExportExitStatus::Refused;
    }

    DataSetJob job;
    job.folder = AbsoluteFolder(options.dataFolder);
    job.output = output;
    job.scheduleFile = scheduleFile;
    job.scheduleUtf8 = options.scheduleUtf8;
    const DataSetOutcome outcome = exportDataSet(job);
    switch (outcome.result) {
    case DataSetResult::Written:
    case DataSetResult::WrittenWithFindings:
        // The findings are listed in the summary; the file is as without them.
        return ExportExitStatus::Written;
    case DataSetResult::Notice:
        return ExportExitStatus::Notice;
    case DataSetResult::Failed:
        return ExportExitStatus::Failed;
    case DataSetResult::Refused:
    case DataSetResult::NotProcessed:
        return ExportExitStatus::Refused;
    }
    return ExportExitStatus::Failed;
}

DataSetOutcome ExportBatch::exportDataSet(const DataSetJob& job) {
    // A single run ends after the step under way; in a run over the data
    // list a stop waits for the end of the data set. A fatal database error
    // ends either.
    const auto halted = [this, &job] {
        return session_.fatalError() || (!job.partOfAll && stopSignal_.load() != 0);
    };
    DataSetOutcome outcome;
    outcome.file = job.output;
    const auto refused = [&outcome](std::string reason) {
        outcome.result = DataSetResult::Refused;
        outcome.reason = std::move(reason);
        return outcome;
    };
    const auto halt = [this, &outcome]() {
        // After a fatal database error its report (the first message) is the
        // reason.
        const bool fatal = session_.fatalError();
        outcome.result = fatal ? DataSetResult::Failed : DataSetResult::Refused;
        outcome.reason = fatal ? "" : "処理を中止しました。";
        return outcome;
    };

    context_.dataCheckFlag = 0;
    context_.currentDataSet.dataFolder = job.folder;
    // A shared data set is fetched to this computer before its folder is
    // checked: until then the working folder may hold nothing.
    if (session_.sharedData().receive(context_.sharedAutoTransfer) != SharedReceiveResult::Ready) {
        return refused({});
    }
    const DataFolderCheck folderCheck =
        DataFolderChecks(context_, session_.connections(), session_.maintenance(),
                         session_.dataSets(), ui_)
            .checkFolder(context_.currentDataSet.dataFolder);
    if (folderCheck.result != FolderCheckResult::Usable) {
        if (folderCheck.result == FolderCheckResult::NoDataFile) {
            ui_.warn("このフォルダには財務データがありません。\r");
            return refused("このフォルダには財務データがありません。");
        }
        if (!folderCheck.reported) {
            // The data selection shows such a row in red; here the state is named.
            const std::string reason = FirstSentence(
                DataStateMessage(folderCheck.state, context_.currentDataSet.dataFolder, 0, 0, {}));
            ui_.error(reason);
            return refused(reason);
        }
        return refused({});
    }
    if (halted()) {
        return halt();
    }

    const OpenPassResult opened = session_.openChosenDataSet();
    if (opened.step == OpenStep::FatalDatabaseError) {
        // A failure, not a refusal; its report names the cause.
        outcome.result = DataSetResult::Failed;
        return outcome;
    }
    if (!opened.opened()) {
        if (opened.question.empty()) {
            return refused({});
        }
        const std::string reason = FirstSentence(opened.question);
        ui_.error(reason);
        return refused(reason);
    }
    if (halted()) {
        return halt();
    }

    // The series settings remember the data set and the file of a single
    // run; a run over the data list leaves them as they were.
    const HandOver handOver = session_.handOver(!job.partOfAll);
    const ExportConditions& conditions = handOver.conditions;
    if (!handOver.problem.empty()) {
        const std::string reason = FirstSentence(handOver.problem);
        ui_.error(reason);
        return refused(reason);
    }
    if (!job.partOfAll) {
        session_.rememberOutputFile(job.output);
    }

    SummaryFacts facts = session_.summaryFacts(conditions);
    facts.outputPath = job.output;
    for (const std::string& line : BuildSummaryLines(facts, session_.eras())) {
        ui_.write(line);
    }
    if (halted()) {
        return halt();
    }

    // The run over the data list always takes the schedule: its figures go
    // into the summary.
    const bool withSchedule = !job.scheduleFile.empty() || job.partOfAll;
    // Every run takes the findings of the check of the stored figures; the
    // lines only a schedule file needs.
    ScheduleReport schedule;
    schedule.setKeepsLines(!job.scheduleFile.empty());
    ExportRequest request;
    request.conditions = conditions;
    request.outputPath = job.output;
    request.schedule = &schedule;
    ExportOutcome exported;
    {
        const ProgressScope progress(ui_);
        exported = session_.exportDataSet(request, ui_);
    }
    const ExportResult result = exported.result;
    if (result == ExportResult::Success) {
        if (!job.partOfAll && !schedule.findings().empty()) {
            ui_.write("");
            ui_.write("【確認事項】");
            for (const StoredFigureFinding& finding : schedule.findings()) {
                ui_.write(" " + StoredFigureFindingText(finding));
            }
        }
        if (withSchedule && exported.figures) {
            outcome.hasFigures = true;
            outcome.assetCount = exported.figures->assetCount;
            outcome.itemCount = exported.figures->itemCount;
            outcome.expenseTotal = exported.figures->expenseTotal.truncatedYen();
            outcome.findingCount = static_cast<std::int64_t>(schedule.findings().size());
        }
        if (!job.scheduleFile.empty()) {
            // The intermediate file is written: a schedule that cannot be
            // written is reported, but the file stays.
            try {
                WriteScheduleFile(schedule, job.scheduleFile, job.scheduleUtf8, WriteSchedulePdf);
                ui_.write("【償却明細】");
                ui_.write(" " + job.scheduleFile);
                ui_.write(" 項目数        : " + std::to_string(schedule.itemCount()));
                ui_.write(" 必要経費算入額: " + MoneyZeroForm(schedule.totals().expenseAmount) +
                          " 円");
            } catch (const std::exception& e) {
                ui_.error(std::string("償却明細の作成に失敗しました。\r原因: ") + e.what());
                if (!job.partOfAll) {
                    out_ << job.output << '\n';
                    out_.flush();
                }
                outcome.result = DataSetResult::Failed;
                outcome.reason = "償却明細の作成に失敗しました。";
                return outcome;
            }
        }
        if (!job.partOfAll && !session_.identity().startedByHost()) {
            ui_.inform("中間ファイルが作成されました。\r");
        }
        if (!job.partOfAll) {
            // A run over the data list names its files at the end, after
            // the progress line.
            out_ << job.output << '\n';
            out_.flush();
        }
        if (schedule.findings().empty()) {
            outcome.result = DataSetResult::Written;
        } else {
            // Written all the same; the table of a run over the data list
            // shows it as one to look at.
            outcome.result = DataSetResult::WrittenWithFindings;
            outcome.reason = "会計データの金額に確認事項があります（" +
                             std::to_string(schedule.findings().size()) + " 件）。";
        }
        return outcome;
    }
    if (result == ExportResult::Notice) {
        outcome.result = DataSetResult::Notice;
        return outcome;
    }
    ui_.error("中間ファイルの作成に失敗しました。\r");
    outcome.result = DataSetResult::Failed;
    return outcome;
}

std::string ExportBatch::selectionRefusal(const DataListRow& row) const {
    // The data selection's rules, each given as its first sentence.
    if (IsKeptOnSharedServer(row) && !context_.sharedAutoTransfer) {
        return FirstSentence(KeptOnSharedServerMessage());
    }
    if (IsDamagedRow(row)) {
        return DamagedRowMessage();
    }
    return {};
}

int ExportBatch::runAll(const ExportBatchOptions& options) {
    outcomes_.clear();
    const auto stopStatus = [this]() -> int {
        const int signal = stopSignal_.load();
        return signal != 0 ? 128 + signal : 0;
    };

    if (!session_.prepare(options.functionNumber)) {
        return ExitStatusCode(ExportExitStatus::Usage);
    }
    ScheduleFileKind scheduleKind = ScheduleFileKind::Unknown;
    if (!options.scheduleFile.empty()) {
        const std::string lower = AsciiLower(options.scheduleFile);
        scheduleKind = lower == "csv"    ? ScheduleFileKind::Csv
                       : lower == "html" ? ScheduleFileKind::Html
                       : lower == "pdf"  ? ScheduleFileKind::Pdf
                                         : ScheduleFileKindOf(lower);
        if (scheduleKind == ScheduleFileKind::Unknown) {
            ui_.error("--all と指定する償却明細の種類は csv、html または pdf にしてください。");
            return ExitStatusCode(ExportExitStatus::Usage);
        }
    }
    const std::string scheduleExtension = scheduleKind == ScheduleFileKind::Csv    ? ".csv"
                                          : scheduleKind == ScheduleFileKind::Html ? ".html"
                                          : scheduleKind == ScheduleFileKind::Pdf  ? ".pdf"
                                                                                   : "";

    const std::string folder = AbsoluteFolder(options.outputDir);
    if (folder.empty()) {
        ui_.error("出力フォルダが指定されていません。\r--output-dir で指定してください。");
        return ExitStatusCode(ExportExitStatus::Usage);
    }
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder)) {
            ui_.error(
                FileError(ec ? ec.value() : ENOTDIR, "出力フォルダを作成できませんでした。", folder)
                    .what());
            return ExitStatusCode(ExportExitStatus::Usage);
        }
    }
    const std::string reportFile = options.reportFile.empty() ? JoinPath(folder, "連動結果.csv")
                                                              : AbsoluteFile(options.reportFile);
    if (const std::string problem =
            OutputFileProblem(reportFile, session_.systemDrive(), kReportWording);
        !problem.empty()) {
        ui_.warn(problem);
        return ExitStatusCode(ExportExitStatus::Usage);
    }
    if (const int stopped = stopStatus(); stopped != 0) {
        return stopped;
    }
    if (const std::optional<ExportExitStatus> status = signOn(options)) {
        return ExitStatusCode(*status);
    }
    if (const int stopped = stopStatus(); stopped != 0) {
        return stopped;
    }

    // The data list of the operator's group as the data selection loads it:
    // every named top row, each followed by its members.
    DataList list(context_, session_.connections(), session_.errors(), session_.operatorSession());
    list.setConnectionKind(context_.connectionSettings.kind);
    if (!list.execute(false, DataListSortKey::RecordNumber, "", false)) {
        // Reported by the list; a part of it is no list to work through.
        return ExitStatusCode(ExportExitStatus::Failed);
    }
    std::vector<DataListRow> rows;
    for (DataListEntry& entry : list.rows()) {
        if (!IsTopKind(entry.row.GASSAN) || IsUnusedArea(entry.row)) {
            continue;
        }
        rows.push_back(entry.row);
        for (const DataListRow& child : entry.children) {
            if (!IsUnusedArea(child)) {
                rows.push_back(child);
            }
        }
    }
    if (rows.empty()) {
        ui_.error("データリストに処理できるデータがありません。");
        return ExitStatusCode(ExportExitStatus::Refused);
    }

    // The report is written after the data sets' files: naming one of them
    // would replace a file the run has just made.
    for (const DataListRow& row : rows) {
        const std::int32_t rowNo = row.GASSAN == MergeKind::Dispersed ? row.ROWNO : 0;
        const std::string stem = DataSetFileStem(row.REC, rowNo, TrimBlanks(row.ENTTEXT));
        for (const std::string& extension : {std::string(".xml"), scheduleExtension}) {
            if (!extension.empty() && SameFile(reportFile, JoinPath(folder, stem + extension))) {
                ui_.error("連動結果の一覧に、この実行で作成するファイルは指定できません。\r"
                          "--report で別のファイルを指定してください。\r【連動結果の一覧】\r　" +
                          reportFile);
                return ExitStatusCode(ExportExitStatus::Usage);
            }
        }
    }

    BatchProgress progress(ui_, options.progressTerminal, static_cast<int>(rows.size()));
    ui_.setAssetsListener([&progress](std::int64_t count) { progress.assetsDone(count); });
    bool failed = false;
    bool notWritten = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DataListRow& row = rows[i];
        DataSetOutcome outcome;
        outcome.rec = row.REC;
        outcome.rowNo = row.GASSAN == MergeKind::Dispersed ? row.ROWNO : 0;
        outcome.name = TrimBlanks(row.ENTTEXT);
        const std::string stem = DataSetFileStem(outcome.rec, outcome.rowNo, outcome.name);
        outcome.file = JoinPath(folder, stem + ".xml");
        if (stopSignal_.load() != 0 || session_.fatalError()) {
            outcome.reason = session_.fatalError() ? "データベースのエラーのため処理していません。"
                                                   : "中止の要求により処理していません。";
            outcomes_.push_back(outcome);
            continue;
        }
        progress.begin(static_cast<int>(i),
                       DataSetNumberText(outcome.rec, outcome.rowNo) + " " + outcome.name);
        std::vector<ConsoleInteraction::CapturedMessage> messages;
        ui_.captureInto(&messages);
        const std::string workFolder = list.rowPath(row);
        const std::string scheduleFile =
            scheduleExtension.empty() ? "" : JoinPath(folder, stem + scheduleExtension);
        if (std::string refusal = selectionRefusal(row); !refusal.empty()) {
            outcome.result = DataSetResult::Refused;
            outcome.reason = std::move(refusal);
        } else if (const std::string link = LinkNamedLike({outcome.file, scheduleFile});
                   !link.empty()) {
            // The run's files are made in the output folder itself; a link
            // there would send them elsewhere. It is left as it is.
            const std::string problem = "出力フォルダに同じ名前のシンボリックリンクがあるため、"
                                        "作成しませんでした。\rリンクを移動または削除してから"
                                        "実行し直してください。\r【シンボリックリンク】\r　" +
                                        link;
            outcome.result = DataSetResult::Failed;
            outcome.reason = FirstSentence(problem);
            messages.push_back({MessageKind::Warning, problem, false});
        } else if (const std::string problem =
                       OutputFileProblem(outcome.file, session_.systemDrive(), kOutputWording);
                   !problem.empty()) {
            outcome.result = DataSetResult::Failed;
            outcome.reason = FirstSentence(problem);
            messages.push_back({MessageKind::Warning, problem, false});
        } else {
            DataSetJob job;
            job.folder = workFolder;
            job.output = outcome.file;
            job.scheduleFile = scheduleFile;
            job.scheduleUtf8 = options.scheduleUtf8;
            job.partOfAll = true;
            try {
                DataSetOutcome done = exportDataSet(job);
                done.rec = outcome.rec;
                done.rowNo = outcome.rowNo;
                done.name = outcome.name;
                outcome = std::move(done);
            } catch (const FileError& e) {
                ui_.error(e.what());
                outcome.result = DataSetResult::Failed;
            } catch (const std::exception& e) {
                ui_.error(std::string("中間ファイルの作成に失敗しました。\r原因: ") + e.what());
                outcome.result = DataSetResult::Failed;
            }
        }
        // Released before the next one: usage mark back, connection closed,
        // shared data stored back.
        if (!session_.releaseDataSet()) {
            outcome.result = DataSetResult::Failed;
            outcome.reason = "データの状態を元に戻せませんでした。";
        }
        ui_.captureInto(nullptr);
        if (outcome.reason.empty() && !IsWritten(outcome.result)) {
            // The reason is the first message the steps gave.
            for (const ConsoleInteraction::CapturedMessage& message : messages) {
                if (!message.plainLine) {
                    outcome.reason = FirstSentence(message.text);
                    break;
                }
            }
        }
        failed = failed || outcome.result == DataSetResult::Failed;
        notWritten = notWritten || !IsWritten(outcome.result);
        progress.end(outcome, messages);
        outcomes_.push_back(std::move(outcome));
    }
    ui_.setAssetsListener({});
    progress.finish();

    for (const std::string& line : BatchSummaryLines(outcomes_)) {
        ui_.write(line);
    }
    try {
        if (options.reportFile.empty() && !LinkNamedLike({reportFile}).empty()) {
            throw FileError(ELOOP,
                            "出力フォルダの連動結果の一覧がシンボリックリンクのため、"
                            "作成しませんでした。",
                            reportFile);
        }
        WriteFileAtomically(reportFile,
                            CsvFileBytes(BatchReportCsvText(outcomes_), options.reportUtf8));
        ui_.write("【連動結果の一覧】");
        ui_.write(" " + reportFile);
    } catch (const std::exception& e) {
        ui_.error(std::string("連動結果の一覧の作成に失敗しました。\r原因: ") + e.what());
        failed = true;
    }
    for (const DataSetOutcome& outcome : outcomes_) {
        if (IsWritten(outcome.result)) {
            out_ << outcome.file << '\n';
        }
    }
    out_.flush();
    if (const int stopped = stopStatus();
        stopped != 0 && outcomes_.back().result == DataSetResult::NotProcessed) {
        return stopped;
    }
    if (session_.fatalError() || failed) {
        return ExitStatusCode(ExportExitStatus::Failed);
    }
    return ExitStatusCode(notWritten ? ExportExitStatus::SomeNotWritten
                                     : ExportExitStatus::Written);
}

} // namespace verda
