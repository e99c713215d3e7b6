#pragma once

#include "app/framework_settings.h"
#include "data/app_context.h"
#include "data/local_settings_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace verda {

class DataModule;
class DataSetSession;
class SharedDataTransfer;
class UserInteraction;
struct SignOnRequest;
enum class SignOnResult;

/// The start-up and shut-down steps of the linkage program without its
/// windows, shared by the wizard (verda-rendo) and the batch program
/// (verda-export). The program's LinkageSession owns one object for the
/// process's life and calls it in this order:
///
///     InstanceGuard guard = InstanceGuard::acquire();  // before anything else
///     AppStartup startup(context, ui, ProgramPath());
///     startup.installHooks();                          // the data check
///     startup.loadApplicationInfo();                   // AppInfo.ini, folders
///     ... work out the program's identity ...
///     startup.checkExporterCreated(targetName);        // a target program
///     startup.checkInstalledVersion(installed, "9.0.0");  // the accounting system
///     startup.startupInitialize();                     // local settings, services
///     startup.beginSignOn();  ...sign on...  startup.finishSignOn(ok);
///     ... choose and export data sets ...
///     startup.closeQuery();                            // the program closes
///     startup.removeHooks();                           // before the services go
///
/// A step that returns false has already shown its message (through the
/// UserInteraction); the caller ends the process then (a failed check before
/// the window is shown ends it at once, startupInitialize's failure without
/// showing the wizard, a failed sign-on quietly after closeQuery).
class AppStartup {
public:
    /// context and ui outlive the object; programPath is the program file's
    /// full path ("AppInfo.ini" and "DbAccount.ini" lie beside it).
    AppStartup(AppContext& context, UserInteraction& ui, std::string programPath);
    ~AppStartup();
    AppStartup(const AppStartup&) = delete;
    AppStartup& operator=(const AppStartup&) = delete;

    /// Gives the data check (CheckDataIntegrity over this object's data
    /// module) to the module's DatabaseMaintenance, now or when the module is
    /// made. removeHooks takes it away.
    void installHooks();
    void removeHooks();

    /// Reads "AppInfo.ini" beside the program into the context, sets the OEM
    /// flag and the framework settings (ApplyAppInfo), and remembers the
    /// system drive and the documents folder. False after the fatal error
    /// box: file missing, "OEM" missing or empty, or the file unreadable.
    bool loadApplicationInfo();

    /// The exporter was created: its target program name must not be empty,
    /// else the fatal box "起動情報の初期化に失敗しました。..." and false.
    bool checkExporterCreated(std::string_view targetProgramName);

    /// The installed accounting system's version against the required one
    /// (CheckVersion); false after the fatal version box, which names the
    /// accounting system's title and the required version.
    bool checkInstalledVersion(std::string_view installedVersion, std::string_view requiredVersion);

    /// The second start-up stage: folders and local settings
    /// (LoadLocalSettings with the database account of "DbAccount.ini" or the
    /// environment), then the data module. False after the initialisation
    /// failure box (single Yes button): the text LoadLocalSettings gave, or
    /// "アプリケーションの初期化に失敗しました。\rを終了します。".
    bool startupInitialize();

    /// Before the sign-on at the first display: sets the component title
    /// "ヴェルダ連動コンポーネント".
    void beginSignOn();

    /// After the sign-on: signed on, it reads the operator's settings
    /// (readOperatorSettings) and the era table (readEraTable) and returns true; when
    /// the settings cannot be read it removes the sign-on record and returns
    /// false. Not signed on, it disconnects the system database and returns
    /// false. False means the program ends (quietly; closeQuery still runs).
    /// Keeps signedOn for closeQuery.
    bool finishSignOn(bool signedOn);

    /// The close of the program: an open data set gets its usage status
    /// written and is disconnected (reconnected first when the connection
    /// dropped); a signed-on operator's sign-on record is deleted (the system
    /// database reconnected first when needed), the shared data are stored
    /// back and the system database is disconnected. Safe to call more than
    /// once and before startupInitialize; every failure is passed over after
    /// its own report, so the rest of the close still runs. False when the
    /// data set's usage status could not be written (already reported).
    bool closeQuery();

    /// The data-set part of the close, for a program that goes on to the
    /// next data set: an open data set gets its usage status written and is
    /// disconnected (reconnected first when the connection dropped). True
    /// when nothing was open or the status was written; false after the
    /// failure was reported.
    bool closeDataSet();

    /// The database services; valid after startupInitialize returned true.
    DataModule& dm();
    const DataModule& dm() const;
    bool hasDataModule() const { return dm_ != nullptr; }
    /// The data set in use and the state of the data folders; valid with
    /// the database services.
    DataSetSession& dataSets();
    /// The automatic shared transfers of the data set in use; valid with the
    /// database services.
    SharedDataTransfer& sharedData();

    /// The sign-on check (SignOnChecker) over the services and the
    /// interaction; valid after startupInitialize.
    SignOnResult checkSignOn(LocalSettingsFile& settingsFile, const SignOnRequest& request);

    /// The accounting system's local settings file over the context's
    /// connection settings (for the sign-on check and the server dialog).
    /// Valid after startupInitialize.
    LocalSettingsFile localSettingsFile();

    bool signedOn() const { return signedOn_; }
    /// A data set is connected and marked in use by this program.
    bool dataSetOpen() const { return context_.dataSetOpen; }
    void setDataSetOpen(bool open) { context_.dataSetOpen = open; }

    const std::string& programPath() const { return programPath_; }
    std::string programFolder() const;
    std::uint8_t oemFlag() const { return framework_.oemFlag; }
    const FrameworkSettings& frameworkSettings() const { return framework_; }
    /// Drive of the system folder ("/" on this platform).
    const std::string& systemDrive() const { return systemDrive_; }
    /// The user's documents folder; the program folder when there is none.
    const std::string& documentsFolder() const { return documentsFolder_; }

    AppContext& context() { return context_; }
    UserInteraction& ui() { return ui_; }

    /// "ヴェルダ連動コンポーネント".
    static constexpr std::string_view kComponentTitle = "ヴェルダ連動コンポーネント";

private:
    /// Gives the data module's maintenance the data check, or takes it away.
    void giveDataCheck();
    AppContext& context_;
    UserInteraction& ui_;
    std::string programPath_;
    FrameworkSettings framework_;
    std::string systemDrive_;
    std::string documentsFolder_;
    std::unique_ptr<DataModule> dm_;
    /// installHooks was called (and removeHooks not since).
    bool dataCheckInstalled_ = false;
    std::unique_ptr<DataSetSession> dataSets_;
    std::unique_ptr<SharedDataTransfer> sharedData_;
    bool signedOn_ = false;
};

} // namespace verda
