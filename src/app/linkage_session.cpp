/*
 * Runs one linkage by handing each start-up, sign-on and data-set step to the AppStartup member,
 * which works on the session's own AppContext. Around those steps it adds the instance guard, the
 * identity and series settings built in prepare(), and the starting output file. identity_ and
 * settingsFile_ are optionals filled by prepare() and beginSignOn(), and later steps dereference
 * them, so callers must keep the order shown in the header. Most service accessors go through
 * startup_.dm(), so they need initialize() to have built the data module.
 */
#include "app/linkage_session.h"

#include "app/linkage_setup.h"
#include "common/user_interaction.h"
#include "data/data_module.h"
#include "data/era_table.h"
#include "datasets/data_set_session.h"
#include "datasets/shared_data.h"
#include "export/depreciation_exporter.h"
#include "platform/ini_file_error.h"
#include "platform/runtime_dir.h"
#include "platform/secrets.h"

#include <exception>

namespace verda {

// startup_ takes references to context_ and programPath_, so both must be declared before startup_
// in the class; it is given the member programPath_ because the parameter has already been moved
// from.
LinkageSession::LinkageSession(UserInteraction& ui, std::string programPath,
                               std::string programVersion)
    : ui_(ui), programPath_(std::move(programPath)), startup_(context_, ui, programPath_) {
    context_.programVersion = std::move(programVersion);
    // Hooks go in at construction; close() and the destructor both remove them again.
    startup_.installHooks();
}

// Writes no files: it only removes the hooks and wipes the database password kept in the
// connection settings.
LinkageSession::~LinkageSession() {
    startup_.removeHooks();
    ClearSecret(context_.connectionSettings.password);
}

// Only RuntimeDirError is turned into a result here; any other exception from the guard reaches
// the caller.
InstanceCheck LinkageSession::acquireInstance() {
    try {
        // Kept in an optional so that the mutex, when taken, is held until the session is
        // destroyed.
        guard_.emplace(InstanceGuard::acquire());
    } catch (const RuntimeDirError& error) {
        ui_.error(error.what());
        return InstanceCheck::RuntimeFolderUnusable;
    }
    // A refused guard holds no mutex; its refusal text is shown as information rather than as an
    // error.
    if (!guard_->acquired()) {
        ui_.inform(guard_->refusal());
        return InstanceCheck::Refused;
    }
    return InstanceCheck::Acquired;
}

bool LinkageSession::loadApplicationInfo() {
    return startup_.loadApplicationInfo();
}

// Returns early only when the application information cannot be read. After that the identity
// exists, so close() saves the series settings even when the checks below fail.
bool LinkageSession::prepare(std::int32_t hostParameter, const std::string& hostOutputFile) {
    if (!startup_.loadApplicationInfo()) {
        return false;
    }
    identity_.emplace(MakeLinkageIdentity(context_, programPath_, hostParameter));
    series_ = LoadSeriesSettings(*identity_);
    // Needs both the identity and the series settings just loaded, so it must follow those two
    // lines.
    startingOutputFile_ = StartingOutputFile(*identity_, series_, hostOutputFile);
    // With &&, a failed exporter check skips the version check.
    return startup_.checkExporterCreated(identity_->targetProgramName()) &&
           startup_.checkInstalledVersion(identity_->productVersion(), identity_->minimumVersion());
}

bool LinkageSession::initialize() {
    return startup_.startupInitialize();
}

void LinkageSession::beginSignOn() {
    startup_.beginSignOn();
    // The local settings file exists only after initialize() built the data module; checkSignOn()
    // dereferences it without a test.
    if (startup_.hasDataModule()) {
        settingsFile_.emplace(startup_.localSettingsFile());
    }
}

SignOnResult LinkageSession::checkSignOn(const SignOnRequest& request) {
    return startup_.checkSignOn(*settingsFile_, request);
}

bool LinkageSession::finishSignOn(bool signedOn) {
    return startup_.finishSignOn(signedOn);
}

OpenPassResult LinkageSession::openChosenDataSet() {
    return OpenChosenDataSet(context_, startup_.dataSets(), startup_.dm().settingsReader(),
                             startup_.sharedData(), ui_, identity_->minimumVersion());
}

// With remember, the trade name goes into series_, and close() writes it to the file; problem
// stays empty for individual data.
HandOver LinkageSession::handOver(bool remember) {
    HandOver handOver;
    handOver.conditions = MakeExportConditions(context_.currentDataSet);
    if (remember) {
        series_.clientName = handOver.conditions.clientName;
    }
    handOver.problem = IndividualDataProblem(handOver.conditions);
    return handOver;
}

void LinkageSession::rememberOutputFile(const std::string& path) {
    series_.exportFile = path;
}

SummaryFacts LinkageSession::summaryFacts(const ExportConditions& conditions) const {
    SummaryFacts facts;
    facts.clientName = conditions.clientName;
    facts.fiscalYear = conditions.fiscalYear;
    facts.periodStart = conditions.period.periodStart;
    facts.periodEnd = conditions.period.periodEnd;
    facts.showsJapaneseEra = showsJapaneseEra();
    return facts;
}

ExportOutcome LinkageSession::exportDataSet(const ExportRequest& request, UserInteraction& ui) {
    DataModule& dm = startup_.dm();
    // A new exporter is built for each call, on the data module's data-set transaction and error
    // reporter; its messages go to the ui passed in, not to ui_.
    DepreciationExporter exporter(*identity_, dm.connections().dataSetTransaction(), dm.errors());
    return exporter.runExport(request, ui);
}

ScheduleReport LinkageSession::buildSchedule(const ExportConditions& conditions,
                                             UserInteraction& ui) {
    DataModule& dm = startup_.dm();
    // Each count of finished assets is passed on to ui through the callback.
    return BuildScheduleReport(dm.connections().dataSetTransaction(), dm.errors(),
                               StatementFactsOf(conditions),
                               [&ui](std::int64_t done) { ui.reportAssetsDone(done); });
}

// The result reflects only the closing of the data set; the shared data are sent back only when a
// data module exists.
bool LinkageSession::releaseDataSet() {
    const bool released = startup_.closeDataSet();
    if (startup_.hasDataModule()) {
        startup_.sharedData().send(context_.sharedAutoTransfer);
    }
    return released;
}

bool LinkageSession::release() {
    return startup_.closeQuery();
}

namespace {

constexpr const char* kSeriesSettingsNotSaved =
    "今回の選択をシリーズの設定ファイル(Verda.ini)に保存できませんでした。";

} // namespace

// Each call releases again and, once an identity exists, writes the series settings again.
bool LinkageSession::close() {
    const bool released = release();
    startup_.removeHooks();
    if (identity_) {
        try {
            SaveSeriesSettings(*identity_, series_);
        } catch (const IniFileError& e) {
            // The series settings only remember the last choices: the run's
            // result stands, but the person learns they were not kept.
            ui_.warn(std::string(kSeriesSettingsNotSaved) + "\r" + e.what());
        } catch (const std::exception&) {
            // Any other failure gives the same warning without the detail line.
            ui_.warn(kSeriesSettingsNotSaved);
        }
    }
    return released;
}

DatabaseConnections& LinkageSession::connections() {
    return startup_.dm().connections();
}

DbErrorReporter& LinkageSession::errors() {
    return startup_.dm().errors();
}

SystemVariables& LinkageSession::variables() {
    return startup_.dm().variables();
}

OperatorSession& LinkageSession::operatorSession() {
    return startup_.dm().operatorSession();
}

DatabaseMaintenance& LinkageSession::maintenance() {
    return startup_.dm().maintenance();
}

DataSetSettingsReader& LinkageSession::settingsReader() {
    return startup_.dm().settingsReader();
}

DataSetStateFile& LinkageSession::stateFile() {
    return startup_.dm().stateFile();
}

DataSetSession& LinkageSession::dataSets() {
    return startup_.dataSets();
}

SharedDataTransfer& LinkageSession::sharedData() {
    return startup_.sharedData();
}

bool LinkageSession::showsJapaneseEra() const {
    // False until initialize() has built the data module.
    return startup_.hasDataModule() && startup_.dm().operatorSession().sysDef().showsJapaneseEra();
}

const EraTable& LinkageSession::eras() const {
    // Built on first use; once a data module exists, the operator's table is returned instead.
    static const EraTable builtIn = EraTable::builtIn();
    return startup_.hasDataModule() ? startup_.dm().operatorSession().eras() : builtIn;
}

} // namespace verda
