/*
 * Runs the linkage program's start-up and close steps against a shared context and a
 * user-interaction object, reporting each failure there before returning false. The data module
 * and the two services built on it exist only after startupInitialize succeeds; until then dm_ is
 * null, and the accessors, checkSignOn and the signed-on path of finishSignOn dereference it
 * without checking. The data check hook is tracked by a flag, so it can be installed before the
 * module exists and is handed over when the module is made.
 */
#include "app/app_startup.h"

#include "app/app_info.h"
#include "app/shared_auto_setting.h"
#include "app/sign_on.h"
#include "app/startup_messages.h"
#include "common/user_interaction.h"
#include "common/version_check.h"
#include "data/data_module.h"
#include "data/db_account.h"
#include "data/load_local_settings.h"
#include "data/startup_error.h"
#include "datasets/check_data_integrity.h"
#include "datasets/data_set_session.h"
#include "datasets/shared_data.h"
#include "platform/known_folders.h"
#include "platform/paths.h"

#include <exception>

namespace verda {

AppStartup::AppStartup(AppContext& context, UserInteraction& ui, std::string programPath)
    : context_(context), ui_(ui), programPath_(std::move(programPath)) {}

AppStartup::~AppStartup() {
    // The hook refers to this object's data module.
    removeHooks();
}

std::string AppStartup::programFolder() const {
    return ParentFolder(programPath_);
}

void AppStartup::installHooks() {
    // The flag is set first so that a module created later by startupInitialize still receives the
    // check through giveDataCheck.
    dataCheckInstalled_ = true;
    giveDataCheck();
}

void AppStartup::removeHooks() {
    dataCheckInstalled_ = false;
    giveDataCheck();
}

void AppStartup::giveDataCheck() {
    // Without a module there is nothing to hand over; the flag alone carries the choice until one
    // exists.
    if (!dm_) {
        return;
    }
    if (!dataCheckInstalled_) {
        dm_->maintenance().setDataCheck(nullptr);
        return;
    }
    // The callback captures this and reads dm_ at each call, so it must be taken away, by
    // removeHooks or the destructor, before the module is destroyed.
    dm_->maintenance().setDataCheck(
        [this](const std::string& host, const std::string& folder, bool silent) {
            return CheckDataIntegrity(context_, dm_->connections(), dm_->maintenance(),
                                      dm_->stateFile(), ui_, host, folder, silent);
        });
}

bool AppStartup::loadApplicationInfo() {
    // The system drive is stored even when the load below fails.
    systemDrive_ = SystemDrive();
    const AppInfoResult result = LoadAppInfo(programPath_, context_.appInfo);
    if (result != AppInfoResult::Read) {
        ui_.error(AppInfoFailureMessage(result));
        return false;
    }
    // The framework settings change only after a full read; on any other result they keep their
    // previous values.
    framework_ = ApplyAppInfo(context_.appInfo);
    documentsFolder_ = WithoutTrailingSeparator(DocumentsFolder());
    if (documentsFolder_.empty()) {
        documentsFolder_ = programFolder();
    }
    return true;
}

bool AppStartup::checkExporterCreated(std::string_view targetProgramName) {
    if (!targetProgramName.empty()) {
        return true;
    }
    ui_.error(ExporterFailureMessage());
    return false;
}

bool AppStartup::checkInstalledVersion(std::string_view installedVersion,
                                       std::string_view requiredVersion) {
    if (CheckVersion(installedVersion, requiredVersion)) {
        return true;
    }
    ui_.error(VersionMismatchMessage(context_.appInfo.zaimuAppTitle, requiredVersion));
    return false;
}

bool AppStartup::startupInitialize() {
    // The general message is prepared before anything can throw, so an exception other than
    // StartupError still has text to show.
    std::string failure = InitializationFailureMessage("");
    try {
        LocalSettingsSource source;
        source.programFolder = programFolder();
        source.homeDir = context_.appInfo.zaimuHomeDir;
        source.appName = context_.appInfo.zaimuAppName;
        source.eChoboDataDir = context_.appInfo.eChoboDataDir;
        source.account = DbAccount::load(source.programFolder);
        LoadLocalSettings(source, context_);
        dm_ = std::make_unique<DataModule>(context_, ui_);
        // The check is handed over right after the module is made, so a hook installed earlier is
        // in place before the data set and shared data services are built.
        giveDataCheck();
        dataSets_ = std::make_unique<DataSetSession>(
            context_, dm_->connections(), dm_->maintenance(), dm_->stateFile(), dm_->errors());
        sharedData_ = std::make_unique<SharedDataTransfer>(context_, dm_->connections(),
                                                           dm_->maintenance(), dm_->errors(), ui_);
        return true;
    } catch (const StartupError& e) {
        failure = e.what();
    } catch (const std::exception&) {
        // The prepared general message stands.
    }
    // Every failure path ends here with a single Yes button and Yes as the default answer.
    ui_.ask({MessageKind::Error, failure, Buttons::Yes, {}, Answer::Yes});
    return false;
}

void AppStartup::beginSignOn() {
    context_.componentTitle = std::string(kComponentTitle);
}

bool AppStartup::finishSignOn(bool signedOn) {
    signedOn_ = signedOn;
    if (!signedOn) {
        // The module may be absent on this path, unlike the signed-on path below, which requires
        // startupInitialize to have succeeded.
        if (dm_) {
            dm_->connections().systemDatabase().detach();
        }
        return false;
    }
    if (!dm_->operatorSession().readOperatorSettings()) {
        dm_->operatorSession().deleteSignOnRecord();
        return false;
    }
    dm_->operatorSession().readEraTable();
    context_.sharedAutoTransfer = ReadSharedAutoTransfer(context_.appFolders.iniFolder);
    return true;
}

bool AppStartup::closeQuery() {
    if (!dm_) {
        return true;
    }
    const ConnectionSettings& settings = context_.connectionSettings;
    // The data set is released first; only its result is returned, and the sign-on cleanup below
    // runs whether or not it succeeded.
    const bool released = closeDataSet();
    if (signedOn_) {
        // Without the system database the sign-on record cannot be removed;
        // the connect reports its own failure.
        if (dm_->connections().systemDatabase().connected() ||
            dm_->connections().connectSystemDatabase(settings.host)) {
            dm_->operatorSession().deleteSignOnRecord();
        }
        sharedData_->send(context_.sharedAutoTransfer);
        dm_->connections().systemDatabase().detach();
        // Clearing the flag makes a second closeQuery skip the sign-on cleanup.
        signedOn_ = false;
    }
    return released;
}

bool AppStartup::closeDataSet() {
    if (!dm_ || !context_.dataSetOpen) {
        return true;
    }
    const std::string& folder = context_.currentDataSet.dataFolder;
    if (!dm_->connections().dataSetDatabase().connected()) {
        // A dropped connection is re-established so the usage status can still be written during
        // the disconnect.
        dataSets_->connect(context_.connectionSettings.host, folder, false);
    }
    const bool released = dataSets_->disconnect(folder, true);
    // The open flag is cleared even when the release failed, so a later call returns true without
    // trying again.
    context_.dataSetOpen = false;
    return released;
}

DataModule& AppStartup::dm() {
    return *dm_;
}

const DataModule& AppStartup::dm() const {
    return *dm_;
}

DataSetSession& AppStartup::dataSets() {
    return *dataSets_;
}

SharedDataTransfer& AppStartup::sharedData() {
    return *sharedData_;
}

SignOnResult AppStartup::checkSignOn(LocalSettingsFile& settingsFile,
                                     const SignOnRequest& request) {
    // A new checker is built over the current services on each call, so nothing of a previous
    // check is kept here.
    return SignOnChecker(context_, dm_->connections(), dm_->operatorSession(), dm_->errors(), ui_)
        .check(settingsFile, request);
}

LocalSettingsFile AppStartup::localSettingsFile() {
    // The database account is loaded again from beside the program on each call rather than kept.
    return LocalSettingsFile(context_.appFolders.settingsFile, context_.connectionSettings,
                             DbAccount::load(programFolder()));
}

} // namespace verda
