#include "wizard/live_wizard_road.h"

#include "app/app_startup.h"
#include "app/linkage_setup.h"
#include "app/sign_on.h"
#include "data/data_module.h"
#include "datasets/shared_data.h"
#include "export/depreciation_exporter.h"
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

LiveWizardRoad::LiveWizardRoad(AppStartup& startup, DepreciationExporter& exporter,
                               UserInteraction& ui)
    : startup_(startup), exporter_(exporter), ui_(ui) {}

LiveWizardRoad::~LiveWizardRoad() {
    launcherSlot_ = nullptr;
}

void LiveWizardRoad::attachDataModule() {
    DataModule& dm = startup_.dm();
    exporter_.setDataModule(&dm);
    RegisterSelectionModules(registry_, dm, ui_, launcherSlot_);
    InstallSharedRowTransfers(dm);
    launcher_ = std::make_unique<ProcessModuleLauncher>(registry_, cursor_, ui_);
    launcherSlot_ = launcher_->slot();
    opener_ = std::make_unique<DataSetOpener>(dm, launcher_->slot(), exporter_.selectionGroup(),
                                              std::string(exporter_.minimumVersion()),
                                              exporter_.dataVersionMajor());
}

std::string LiveWizardRoad::windowCaption() const {
    return exporter_.windowCaption();
}

std::string LiveWizardRoad::sourceName() const {
    return exporter_.productName();
}

std::string LiveWizardRoad::targetName() const {
    return std::string(exporter_.targetProgramName());
}

std::string LiveWizardRoad::linkageKind() const {
    return std::string(exporter_.linkageKind());
}

std::string LiveWizardRoad::defaultOutputFile() const {
    return exporter_.outputFile();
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
    const ExportConditions conditions = MakeExportConditions(currentDataSet());
    exporter_.setConditions(conditions);
    return IndividualDataProblem(conditions);
}

SummaryFacts LiveWizardRoad::summaryFacts() const {
    const ExportConditions& conditions = exporter_.conditions();
    SummaryFacts facts;
    facts.clientName = exporter_.clientName();
    facts.fiscalYear = conditions.fiscalYear;
    facts.periodStart = conditions.period.periodStart;
    facts.periodEnd = conditions.period.periodEnd;
    facts.showsJapaneseEra = showsJapaneseEra();
    return facts;
}

void LiveWizardRoad::setOutputFile(const std::string& path) {
    exporter_.setOutputFile(path);
}

ExportResult LiveWizardRoad::runExport(UserInteraction& ui) {
    written_.reset();
    // The run fills the schedule with the rows and items it writes; only
    // its counts and total are kept.
    ScheduleReport schedule;
    struct Detach {
        DepreciationExporter& exporter;
        ~Detach() { exporter.setScheduleReport(nullptr); }
    } detach{exporter_};
    exporter_.setScheduleReport(&schedule);
    const ExportResult result = exporter_.RunExport(ui);
    if (result == ExportResult::Success) {
        written_ = WrittenFileFigures{exporter_.outputFile(), schedule.assetsDone(),
                                      schedule.itemCount(), schedule.totals().ExpenseAmount};
    }
    return result;
}

std::optional<WrittenFileFigures> LiveWizardRoad::writtenFileFigures() const {
    return written_;
}

ScheduleReport LiveWizardRoad::buildSchedule(UserInteraction& ui) {
    DataModule& dm = startup_.dm();
    return BuildScheduleReport(dm.connections().dataSetTransaction(), dm.errors(),
                               StatementFactsOf(exporter_.conditions()),
                               [&ui](std::int64_t done) { ui.reportAssetsDone(done); });
}

void LiveWizardRoad::releaseAtClose() {
    startup_.CloseQuery();
}

} // namespace verda
