#pragma once

#include "data/local_settings_file.h"
#include "export/export_conditions.h"
#include "export/linkage_identity.h"
#include "export/series_settings.h"
#include "selection/module_launcher.h"
#include "selection/process_module_registry.h"
#include "selection_ui/qt_busy_cursor.h"
#include "wizard/wizard_road.h"

#include <memory>
#include <optional>

namespace verda {

class AppStartup;
class DataSetOpener;
class ProcessModuleLauncher;

/// The program behind the wizard window: the shared start-up (sign-on,
/// data module, close), the export of this linkage kind and the data
/// selection started through the module launcher.
class LiveWizardRoad : public WizardRoad {
public:
    /// startup, identity, series and ui outlive the road; the road keeps the
    /// series settings current with the data set handed over and the output
    /// file chosen. hostOutputFile is the path the host passed (empty when
    /// started alone).
    LiveWizardRoad(AppStartup& startup, const LinkageIdentity& identity, SeriesSettings& series,
                   const std::string& hostOutputFile, UserInteraction& ui);
    ~LiveWizardRoad() override;

    /// Once the data module exists (after StartupInitialize): registers the
    /// data selection module and prepares the launcher and the data
    /// selection loop.
    void attachDataModule();

    std::string windowCaption() const override;
    std::string sourceName() const override;
    std::string targetName() const override;
    std::string linkageKind() const override;
    std::string defaultOutputFile() const override;

    SignOnSetup signOnSetup() override;
    bool afterSignOn() override;
    void signOnFailed() override;

    std::int32_t selectDataSet() override;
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
    AppStartup& startup_;
    const LinkageIdentity& identity_;
    SeriesSettings& series_;
    UserInteraction& ui_;
    /// The conditions handed over last and the output file chosen last.
    ExportConditions conditions_;
    std::string outputFile_;
    std::optional<LocalSettingsFile> settingsFile_;
    ProcessModuleRegistry registry_;
    QtBusyCursor cursor_;
    std::unique_ptr<ProcessModuleLauncher> launcher_;
    /// The program's launcher slot: filled while launcher_ exists.
    ModuleLauncher launcherSlot_;
    std::unique_ptr<DataSetOpener> opener_;
    std::optional<WrittenFileFigures> written_;
};

} // namespace verda
