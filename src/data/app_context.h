#pragma once

#include "app/app_info_rec.h"
#include "data/app_folders.h"
#include "data/connection_settings.h"
#include "data/logon_operator.h"
#include "data/tacc_inf.h"

#include <cstdint>
#include <functional>
#include <string>

namespace verda {

/// The data check that the main form installs for the data access layer:
/// (host, data folder, silent) -> nonzero when the data set is sound.
using DataCheckHook =
    std::function<std::int32_t(const std::string& host, const std::string& folder, bool silent)>;

/// The program-wide records, owned by the application and handed by
/// reference to whatever reads or changes them. Tests make their own.
struct AppContext {
    /// "AppInfo.ini": among others the database file names.
    TAppInfoRec appInfo;
    AppFolders appFolders;
    ConnectionSettings connectionSettings;
    LogonOperator logonOperator;
    CurrentDataSet currentDataSet;
    /// Name of the running component in messages ending in "を終了します。";
    /// empty during start-up.
    std::string componentTitle;
    /// Shared data are fetched and stored automatically.
    bool kyoyuAutoFlag = false;
    /// 1 when the last data check found the data set damaged.
    std::int32_t dataCheckFlag = 0;
    /// Set by a fatal database error report; later reports stay silent.
    bool fatalError = false;
    /// Asks the application to end after a fatal error (may be empty).
    std::function<void()> requestTerminate;
    DataCheckHook dataCheckHook;
    /// Installation serial and program version written into the error logs.
    std::string installationSerial;
    std::string programVersion;
};

} // namespace verda
