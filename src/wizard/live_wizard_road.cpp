#include "wizard/live_wizard_road.h"

#include "app/app_startup.h"
#include "app/linkage_setup.h"
#include "app/sign_on.h"
#include "data/data_module.h"
#include "datasets/shared_data.h"
#include "export/depreciation_exporter.h"
#include "export/schedule_report.h"
#include "selection/data_set_opener.h"
#include "selection/process_module_launcher.h"
#include "selection/shared_transfers.h"
#include "selection_ui/selection_modules.h"

namespace verda {

namespace {

/// The processing type of the wizard's data selection.
constexpr std::int32_t kProcessingType = 3;

SignOnReaction ReactionOf(SignOnResult result) {
    switch (result) {
    case SignOnResult::SignedOn:
        return SignOnReaction::SignedOn;
    case SignOnResult::WrongCode:
        return SignOnReaction::StayFocusCode;
    case SignOnResult::Refused:
        return SignOnReaction::Stay;
    case SignOnResult::Failed:
        return SignOnReaction::Cancel;
    }
    return SignOnReaction::Cancel;
}

} // namespace

LiveWizardRoad::LiveWizardRoad(AppStartup& startup, const LinkageIdentity& identity,
                               SeriesSettings& series, const std::string& hostOutputFile,
                               UserInteraction& ui)
    : startup_(startup), identity_(identity), series_(series), ui_(ui),
      outputFile_(StartingOutputFile(identity, series, hostOutputFile)) {
    // Until a data set is handed over, the client is the one remembered.
    conditions_.clientName = series.clientName;
}

LiveWizardRoad::~LiveWizardRoad() {
    launcherSlot_ = nullptr;
}

void LiveWizardRoad::attachDataModule() {
    DataModule& dm = startup_.dm();
    RegisterSelectionModules(registry_, dm, ui_, launcherSlot_);
    InstallSharedRowTransfers(dm);
    launcher_ = std::make_unique<ProcessModuleLauncher>(registry_, cursor_, ui_);
    launcherSlot_ = launcher_->slot();
    opener_ = std::make_unique<DataSetOpener>(dm, launcher_->slot(), identity_.selectionGroup(),
                                              std::string(identity_.minimumVersion()),
                                              identity_.dataVersionMajor());
}

std::string LiveWizardRoad::windowCaption() const {
    return identity_.windowCaption();
}

std::string LiveWizardRoad::sourceName() const {
    return identity_.productName();
}

std::string LiveWizardRoad::targetName() const {
    return std::string(identity_.targetProgramName());
}

std::string LiveWizardRoad::linkageKind() const {
    return std::string(identity_.linkageKind());
}

std::string LiveWizardRoad::defaultOutputFile() const {
    return outputFile_;
}

SignOnSetup LiveWizardRoad::signOnSetup() {
    startup_.BeginSignOn();
    AppContext& context = startup_.context();
    SignOnSetup setup;
    setup.componentTitle = context.componentTitle;
    setup.connectionSettings = &context.connectionSettings;
    setup.serverDir = context.appInfo.zaimuServerDir;
    if (!startup_.hasDataModule()) {
        return setup;
    }
    settingsFile_.emplace(startup_.localSettingsFile());
    setup.settingsFile = &*settingsFile_;
    setup.check = [this](const SignOnAttempt& attempt) {
        SignOnRequest request;
        request.kind = attempt.kind;
        request.operatorCode = attempt.code;
        request.password = attempt.password;
        return ReactionOf(SignOnCheck(startup_.dm(), *settingsFile_, request));
    };
    return setup;
}

bool LiveWizardRoad::afterSignOn() {
    return startup_.FinishSignOn(true);
}

void LiveWizardRoad::signOnFailed() {
    startup_.FinishSignOn(false);
}

std::int32_t LiveWizardRoad::selectDataSet() {
    if (!opener_) {
        return 0;
    }
    AppContext& context = startup_.context();
    if (startup_.dataSetOpen()) {
        // The data set that is open is closed before another is chosen.
        startup_.dm().disconnectDataSet(context.currentDataSet.dataFolder, true, false);
        startup_.setDataSetOpen(false);
        SendSharedData(startup_.dm(), context.sharedAutoTransfer);
    }
    return opener_->OpenDataSet(kProcessingType, 1);
}

const CurrentDataSet& LiveWizardRoad::currentDataSet() const {
    return startup_.context().currentDataSet;
}

bool LiveWizardRoad::showsJapaneseEra() const {
    return startup_.hasDataModule() && startup_.dm().operatorSession().sysDef().showsJapaneseEra();
}

const EraTable& LiveWizardRoad::eras() const {
    static const EraTable builtIn = EraTable::builtIn();
    return startup_.hasDataModule() ? startup_.dm().operatorSession().eras() : builtIn;
}

std::string LiveWizardRoad::handOverDataSet() {
    conditions_ = MakeExportConditions(currentDataSet());
    series_.clientName = conditions_.clientName;
    return IndividualDataProblem(conditions_);
}

SummaryFacts LiveWizardRoad::summaryFacts() const {
    const ExportConditions& conditions = conditions_;
    SummaryFacts facts;
    facts.clientName = conditions.clientName;
    facts.fiscalYear = conditions.fiscalYear;
    facts.periodStart = conditions.period.periodStart;
    facts.periodEnd = conditions.period.periodEnd;
    facts.showsJapaneseEra = showsJapaneseEra();
    return facts;
}

void LiveWizardRoad::setOutputFile(const std::string& path) {
    outputFile_ = path;
    series_.exportFile = path;
}

ExportResult LiveWizardRoad::runExport(UserInteraction& ui) {
    written_.reset();
    // The run fills the schedule with the rows and items it writes; only
    // its counts and total are kept.
    ScheduleReport schedule;
    ExportRequest request;
    request.conditions = conditions_;
    request.outputPath = outputFile_;
    request.schedule = &schedule;
    DataModule& dm = startup_.dm();
    DepreciationExporter exporter(identity_, dm.connections().dataSetTransaction(), dm.errors());
    const ExportOutcome outcome = exporter.RunExport(request, ui);
    if (outcome.result == ExportResult::Success && outcome.figures) {
        written_ = WrittenFileFigures{outputFile_, outcome.figures->assetCount,
                                      outcome.figures->itemCount, outcome.figures->expenseTotal};
    }
    return outcome.result;
}

std::optional<WrittenFileFigures> LiveWizardRoad::writtenFileFigures() const {
    return written_;
}

ScheduleReport LiveWizardRoad::buildSchedule(UserInteraction& ui) {
    DataModule& dm = startup_.dm();
    return BuildScheduleReport(dm.connections().dataSetTransaction(), dm.errors(),
                               StatementFactsOf(conditions_),
                               [&ui](std::int64_t done) { ui.reportAssetsDone(done); });
}

void LiveWizardRoad::releaseAtClose() {
    startup_.CloseQuery();
}

} // namespace verda
