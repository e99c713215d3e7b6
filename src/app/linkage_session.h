#pragma once

#include "app/app_startup.h"
#include "app/export_summary.h"
#include "app/instance_guard.h"
#include "app/sign_on.h"
#include "data/app_context.h"
#include "datasets/open_data_set.h"
#include "export/export_conditions.h"
#include "export/export_request.h"
#include "export/linkage_identity.h"
#include "export/schedule_report.h"
#include "export/series_settings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace verda {

class DatabaseConnections;
class DatabaseMaintenance;
class DataSetSession;
class DataSetSettingsReader;
class DataSetStateFile;
class DbErrorReporter;
class EraTable;
class OperatorSession;
class SharedDataTransfer;
class SystemVariables;
class UserInteraction;

/// How the single-instance guard answered.
enum class InstanceCheck {
    /// This process holds the guard and may run.
    Acquired,
    /// Another copy or the accounting system runs; the refusal was shown.
    Refused,
    /// The runtime folder cannot be used; the failure was shown.
    RuntimeFolderUnusable,
};

/// What leaving the data page (or the batch road's same step) gives: the
/// linkage conditions of the open data set and, when it cannot be linked,
/// the warning to show.
struct HandOver {
    ExportConditions conditions;
    /// "指定された会計データは個人データではありません。..." for a data set
    /// that is not an individual's; empty when it can be linked.
    std::string problem;
};

/// One run of the linkage program, written once for the wizard (verda-rendo)
/// and the batch program (verda-export): it owns the program's records, the
/// order of the start-up steps, the sign-on, the export of a data set and the
/// clean-up, and each program only supplies its way of talking to the person
/// (the UserInteraction) and when it asks for the next step.
///
///     LinkageSession session(ui, ProgramPath(), kProgramVersion);
///     session.acquireInstance();              // before anything else
///     session.prepare(hostFunction, hostOutputFile);  // application
///                                             // information, identity,
///                                             // series settings, versions
///     session.initialize();                   // folders, local settings,
///                                             // database services
///     session.beginSignOn(); session.checkSignOn(request);
///     session.finishSignOn(signedOn);
///     ... a data set is chosen and opened ...
///     HandOver h = session.handOver();        // the conditions
///     session.exportDataSet(request, ui);     // the file
///     session.releaseDataSet();               // before the next data set
///     session.close();                        // on every road: the data set
///                                             // and the sign-on released,
///                                             // "Verda.ini" saved
///
/// A step that returns false has shown its message through the
/// UserInteraction; the program then ends (after close()). close() is safe
/// at any point after construction and more than once; the destructor writes
/// nothing (call close()) and only wipes the database password from memory.
class LinkageSession {
public:
    /// ui outlives the session; programPath is the program file's full path
    /// ("AppInfo.ini" and "DbAccount.ini" lie beside it).
    LinkageSession(UserInteraction& ui, std::string programPath, std::string programVersion);
    ~LinkageSession();
    LinkageSession(const LinkageSession&) = delete;
    LinkageSession& operator=(const LinkageSession&) = delete;

    // Start-up, in this order.

    /// The single-instance guard, held for the session's life.
    InstanceCheck acquireInstance();
    /// Reads "AppInfo.ini" (the folders and the documents folder with it),
    /// then works out the program's identity for the host's function number
    /// (0 when started alone), loads the series settings and checks the
    /// exporter and the installed accounting system's version.
    /// hostOutputFile is the output path the host passed (empty when started
    /// alone). From the identity on, close() saves the series settings.
    bool prepare(std::int32_t hostParameter, const std::string& hostOutputFile = {});
    /// Only the application information: for a run that exports nothing
    /// (and so neither reads nor writes the series settings).
    bool loadApplicationInfo();
    /// Folders and local settings, then the database services.
    bool initialize();

    // The sign-on.

    /// Before the sign-on dialog (or the batch road's sign-on): the
    /// component title; after initialize() also the local settings file the
    /// sign-on reads and writes.
    void beginSignOn();
    /// The local settings file of the sign-on (for the data server settings
    /// dialog); valid after beginSignOn() once initialize() succeeded.
    LocalSettingsFile& localSettingsFile() { return *settingsFile_; }
    bool hasLocalSettingsFile() const { return settingsFile_.has_value(); }
    /// The check behind the sign-on dialog's OK button.
    SignOnResult checkSignOn(const SignOnRequest& request);
    /// After the sign-on: signed on, the operator's settings and the era
    /// table are read. False ends the program.
    bool finishSignOn(bool signedOn);

    // One data set.

    /// One pass of opening the data set of the current data folder (the
    /// batch road; the wizard's data selection runs its own).
    OpenPassResult openChosenDataSet();
    /// The linkage conditions of the open data set. With remember, the series
    /// settings take its trade name (a single run and the wizard; a run over
    /// the data list remembers nothing).
    HandOver handOver(bool remember = true);
    /// The series settings take the output file (a single run and the
    /// wizard, once the file is named).
    void rememberOutputFile(const std::string& path);
    /// The summary of the conditions, without an output path.
    SummaryFacts summaryFacts(const ExportConditions& conditions) const;
    /// The export run of the open data set; its messages and the count of
    /// assets done go to ui (the program's, or the one of the worker thread
    /// the wizard runs it on).
    ExportOutcome exportDataSet(const ExportRequest& request, UserInteraction& ui);
    /// The schedule of the open data set as the file of the conditions would
    /// carry it, computed by the export's own code without writing anything.
    ScheduleReport buildSchedule(const ExportConditions& conditions, UserInteraction& ui);
    /// Releases the open data set before another one is chosen: its usage
    /// status is written, it is disconnected and the shared data are stored
    /// back. False when the usage status could not be written (reported).
    bool releaseDataSet();

    // The end.

    /// Releases the open data set (its usage status written, the shared data
    /// stored back) and the sign-on, as the program's window closes; close()
    /// does the same. False when the data set's usage status could not be
    /// written (reported).
    bool release();
    /// Releases the data set and the sign-on (release()) and saves the series
    /// settings (once prepare() has read them). False when the data set's usage status
    /// could not be written (reported). A failure to write the series
    /// settings is passed over: they only remember the last choices.
    bool close();

    AppContext& context() { return context_; }
    const AppContext& context() const { return context_; }
    /// The start-up steps behind the session.
    AppStartup& startup() { return startup_; }

    // The services a program hands to the parts it builds on the session
    // (the data list, the data selection); valid after initialize()
    // returned true.
    bool hasServices() const { return startup_.hasDataModule(); }
    DatabaseConnections& connections();
    DbErrorReporter& errors();
    SystemVariables& variables();
    OperatorSession& operatorSession();
    DatabaseMaintenance& maintenance();
    DataSetSettingsReader& settingsReader();
    DataSetStateFile& stateFile();
    DataSetSession& dataSets();
    SharedDataTransfer& sharedData();
    UserInteraction& ui() { return ui_; }
    /// Valid after prepare() returned true (or failed at its checks).
    const LinkageIdentity& identity() const { return *identity_; }
    bool hasIdentity() const { return identity_.has_value(); }
    /// The output file the program starts with: started alone, the series
    /// settings' EXPORTFILE; started by the host, the path it passed.
    const std::string& startingOutputFile() const { return startingOutputFile_; }
    /// The series settings' client name (the data set handed over last).
    const std::string& rememberedClientName() const { return series_.clientName; }

    bool signedOn() const { return startup_.signedOn(); }
    /// A fatal database error was reported (a lost connection): every later
    /// step ends the road.
    bool fatalError() const { return context_.fatalError; }
    /// The operator shows dates in the Japanese era.
    bool showsJapaneseEra() const;
    /// The operator's era table (the built-in one before the sign-on).
    const EraTable& eras() const;
    const std::string& documentsFolder() const { return startup_.documentsFolder(); }
    const std::string& systemDrive() const { return startup_.systemDrive(); }

private:
    UserInteraction& ui_;
    AppContext context_;
    std::string programPath_;
    std::optional<InstanceGuard> guard_;
    AppStartup startup_;
    std::optional<LinkageIdentity> identity_;
    SeriesSettings series_;
    std::string startingOutputFile_;
    std::optional<LocalSettingsFile> settingsFile_;
};

} // namespace verda
