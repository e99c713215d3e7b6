#pragma once

#include "data/app_folders.h"
#include "data/application_info.h"
#include "data/connection_settings.h"
#include "data/data_set_settings.h"
#include "data/signed_on_operator.h"
#include "db/server_waits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// The program-wide records, owned by the application and handed by
/// reference to whatever reads or changes them. Tests make their own.
struct AppContext {
    /// "AppInfo.ini": among others the database file names.
    ApplicationInfo appInfo;
    AppFolders appFolders;
    ConnectionSettings connectionSettings;
    SignedOnOperator signedOnOperator;
    CurrentDataSet currentDataSet;
    /// The current data set is connected and marked in use: closing the
    /// program writes its usage status and disconnects it.
    bool dataSetOpen = false;
    /// Name of the running component in messages ending in "を終了します。";
    /// empty during start-up (see ShownComponentTitle).
    std::string componentTitle;
    /// How a usage mark left by a run that ended abnormally is cleared, as
    /// the messages tell it: the data selection's 情報 button, or the batch
    /// program's --clear-state.
    bool clearsStateByOption = false;
    /// Shared data are fetched and stored automatically.
    bool sharedAutoTransfer = false;
    /// 1 when the last data check found the data set damaged.
    std::int32_t dataCheckFlag = 0;
    /// Set by a fatal database error report; later reports stay silent.
    bool fatalError = false;
    /// The watch of the requests on database servers: a server that stops
    /// answering is given up after the read timeout, and a stop request
    /// (ServerWaits::requestStop, from any thread) shortens every wait.
    std::shared_ptr<ServerWaits> serverWaits = std::make_shared<ServerWaits>();
    /// Installation serial and program version written into the error logs.
    std::string installationSerial;
    std::string programVersion;
};

/// The component title as the messages name it: "アプリケーション" while
/// none is set, so that "…を終了します。" always says what ends.
inline std::string ShownComponentTitle(std::string_view componentTitle) {
    return componentTitle.empty() ? std::string("アプリケーション") : std::string(componentTitle);
}

} // namespace verda
