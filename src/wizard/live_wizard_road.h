#pragma once

#include "export/export_conditions.h"
#include "selection/module_launcher.h"
#include "selection/process_module_registry.h"
#include "selection/selection_services.h"
#include "selection_ui/qt_busy_cursor.h"
#include "wizard/wizard_road.h"

#include <memory>
#include <optional>
#include <string>

namespace verda {

class DataSetOpener;
class LinkageSession;
class ProcessModuleLauncher;

/// The program behind the wizard window: the window's steps on the
/// program's LinkageSession (sign-on, hand-over, export, close) and the
/// data selection started through the module launcher.
class LiveWizardRoad : public WizardRoad {
public:
    /// session and ui outlive the road.
    LiveWizardRoad(LinkageSession& session, UserInteraction& ui);
    ~LiveWizardRoad() override;

    /// Once the session's database services exist (after its initialize()):
    /// registers the data selection module and prepares the launcher and the
    /// data selection loop.
    void attachDataModule();

    std::string windowCaption() const override;
    std::string sourceName() const override;
    std::string targetName() const override;
    std::string linkageKind() const override;
    std::string defaultOutputFile() const override;

    SignOnSetup signOnSetup() override;
    bool afterSignOn() override;
    void signOnFailed() override;

    bool selectDataSet() override;
    const CurrentDataSet& currentDataSet() const override;
    bool showsJapaneseEra() const override;
    const EraTable& eras() const override;

    std::string handOverDataSet() override;
    SummaryFacts summaryFacts() const override;
    void setOutputFile(const std::string& path) override;
    ExportResult runExport(UserInteraction& ui) override;
    std::optional<WrittenFileFigures> writtenFileFigures() const override;
    ScheduleReport buildSchedule(UserInteraction& ui) override;
    void releaseAtClose() override;

private:
    LinkageSession& session_;
    UserInteraction& ui_;
    /// The conditions handed over last and the output file chosen last.
    ExportConditions conditions_;
    std::string outputFile_;
    /// The services of the data selection, once the session's exist.
    std::optional<SelectionServices> services_;
    ProcessModuleRegistry registry_;
    QtBusyCursor cursor_;
    std::unique_ptr<ProcessModuleLauncher> launcher_;
    /// The program's launcher slot: filled while launcher_ exists.
    ModuleLauncher launcherSlot_;
    std::unique_ptr<DataSetOpener> opener_;
    std::optional<WrittenFileFigures> written_;
};

} // namespace verda
