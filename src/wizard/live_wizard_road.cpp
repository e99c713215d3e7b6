/*
 * Carries out the wizard window's steps on the LinkageSession: identity facts for the captions,
 * the sign-on setup and its end, the choice of a data set through a DataSetOpener, the hand-over
 * of the export conditions, the export, the schedule and the release at close. attachDataModule
 * builds the selection services, the launcher and the opener; until it has run, selectDataSet
 * returns false. The road keeps the last handed-over conditions and the chosen output file, and
 * these feed summaryFacts, runExport and buildSchedule. written_ holds the figures of the last
 * successful export only.
 */
#include "wizard/live_wizard_road.h"

#include "app/linkage_session.h"
#include "app/sign_on.h"
#include "datalist/shared_transfers.h"
#include "selection/data_set_opener.h"
#include "selection/process_module_launcher.h"
#include "selection_ui/selection_modules.h"

namespace verda {

namespace {

/// The processing type of the wizard's data selection.
constexpr std::int32_t kProcessingType = 3;

// Maps the session's check to the sign-on box's reaction: a wrong code gives StayFocusCode, a
// refusal gives Stay, and a failure gives Cancel.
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
    // Any value outside the four enumerators ends the sign-on as a cancellation.
    return SignOnReaction::Cancel;
}

} // namespace

// The output file starts as the session's starting output file, and setOutputFile replaces it
// later.
LiveWizardRoad::LiveWizardRoad(LinkageSession& session, UserInteraction& ui)
    : session_(session), ui_(ui), outputFile_(session.startingOutputFile()) {
    // Until a data set is handed over, the client is the one remembered.
    conditions_.clientName = session.rememberedClientName();
}

LiveWizardRoad::~LiveWizardRoad() {
    // The slot is emptied in the body, before any member is destroyed, so it no longer holds the
    // launcher's slot while launcher_ and opener_ are torn down.
    launcherSlot_ = nullptr;
}

// The order matters: services_ must exist before the registry and the opener take it, and the
// launcher is made after the modules are registered. launcherSlot_ is filled from the launcher,
// and the opener gets the same slot.
void LiveWizardRoad::attachDataModule() {
    const LinkageIdentity& identity = session_.identity();
    services_.emplace(
        SelectionServices{session_.context(), session_.connections(), session_.errors(),
                          session_.variables(), session_.operatorSession(), session_.maintenance(),
                          session_.settingsReader(), session_.dataSets(), session_.sharedData()});
    RegisterSelectionModules(registry_, *services_, ui_, launcherSlot_);
    InstallSharedRowTransfers(session_.sharedData(), session_.context(), session_.connections(),
                              session_.errors(), session_.operatorSession(), session_.maintenance(),
                              session_.dataSets(), ui_);
    launcher_ = std::make_unique<ProcessModuleLauncher>(registry_, cursor_, ui_);
    launcherSlot_ = launcher_->slot();
    opener_ = std::make_unique<DataSetOpener>(
        *services_, ui_, launcher_->slot(), identity.selectionGroup(),
        std::string(identity.minimumVersion()), identity.dataVersionMajor());
}

std::string LiveWizardRoad::windowCaption() const {
    return session_.identity().windowCaption();
}

std::string LiveWizardRoad::sourceName() const {
    return session_.identity().productName();
}

std::string LiveWizardRoad::targetName() const {
    return std::string(session_.identity().targetProgramName());
}

std::string LiveWizardRoad::linkageKind() const {
    return std::string(session_.identity().linkageKind());
}

std::string LiveWizardRoad::defaultOutputFile() const {
    return outputFile_;
}

// Each call begins a new sign-on on the session. Without a local settings file the setup is
// returned with neither settingsFile nor check set.
SignOnSetup LiveWizardRoad::signOnSetup() {
    session_.beginSignOn();
    AppContext& context = session_.context();
    SignOnSetup setup;
    setup.componentTitle = context.componentTitle;
    setup.connectionSettings = &context.connectionSettings;
    setup.serverDir = context.appInfo.zaimuServerDir;
    if (!session_.hasLocalSettingsFile()) {
        return setup;
    }
    setup.settingsFile = &session_.localSettingsFile();
    // The check captures this, so the road must outlive any use of the returned setup.
    setup.check = [this](const SignOnAttempt& attempt) {
        SignOnRequest request;
        request.kind = attempt.kind;
        request.operatorCode = attempt.code;
        request.password = attempt.password;
        return ReactionOf(session_.checkSignOn(request));
    };
    return setup;
}

bool LiveWizardRoad::afterSignOn() {
    return session_.finishSignOn(true);
}

void LiveWizardRoad::signOnFailed() {
    session_.finishSignOn(false);
}

// Before attachDataModule has run there is no opener, and no data set can be chosen.
bool LiveWizardRoad::selectDataSet() {
    if (!opener_) {
        return false;
    }
    // The data set that is open is released before another is chosen.
    if (session_.context().dataSetOpen) {
        session_.releaseDataSet();
    }
    // The processing type is the wizard's fixed data-selection type.
    return opener_->openDataSet(kProcessingType, 1);
}

const CurrentDataSet& LiveWizardRoad::currentDataSet() const {
    return session_.context().currentDataSet;
}

bool LiveWizardRoad::showsJapaneseEra() const {
    return session_.showsJapaneseEra();
}

const EraTable& LiveWizardRoad::eras() const {
    return session_.eras();
}

// The conditions are replaced by whatever the hand-over carries, and the hand-over's problem text
// is passed back to the window unchanged.
std::string LiveWizardRoad::handOverDataSet() {
    const HandOver handOver = session_.handOver();
    conditions_ = handOver.conditions;
    return handOver.problem;
}

SummaryFacts LiveWizardRoad::summaryFacts() const {
    return session_.summaryFacts(conditions_);
}

// The session is told too, so it can remember the path.
void LiveWizardRoad::setOutputFile(const std::string& path) {
    outputFile_ = path;
    session_.rememberOutputFile(path);
}

ExportResult LiveWizardRoad::runExport(UserInteraction& ui) {
    // Reset first, so a failed or incomplete run leaves no figures from an earlier run.
    written_.reset();
    // The run fills the schedule with the rows and items it writes; only
    // its counts, total and the count of findings are kept.
    ScheduleReport schedule;
    ExportRequest request;
    request.conditions = conditions_;
    request.outputPath = outputFile_;
    request.schedule = &schedule;
    const ExportOutcome outcome = session_.exportDataSet(request, ui);
    // Figures are kept only on success and only when the outcome carries them. The findings count
    // comes from the local schedule that the run filled.
    if (outcome.result == ExportResult::Success && outcome.figures) {
        written_ =
            WrittenFileFigures{outputFile_, outcome.figures->assetCount, outcome.figures->itemCount,
                               outcome.figures->expenseTotal, schedule.findings().size()};
    }
    return outcome.result;
}

std::optional<WrittenFileFigures> LiveWizardRoad::writtenFileFigures() const {
    return written_;
}

ScheduleReport LiveWizardRoad::buildSchedule(UserInteraction& ui) {
    return session_.buildSchedule(conditions_, ui);
}

void LiveWizardRoad::releaseAtClose() {
    session_.release();
}

} // namespace verda
