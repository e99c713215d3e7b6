#pragma once

#include "common/date.h"
#include "data/application_info.h"
#include "db/connect_params.h"
#include "demo/demo_data_set_kind.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace verda::demo {

/// An operator of the demo group.
struct DemoOperator {
    /// Number within the group: what is typed at sign-on.
    std::int32_t number = 0;
    /// Operator code: group number x 10000 + number (the code of the rights
    /// tables, operator settings and sign-on records).
    std::int32_t code = 0;
    std::string name;
    std::string password;
    std::int32_t jobLevel = 0;
    bool office = false;
};

/// A data set of the demo installation (or the empty area of the list).
struct DemoDataSet {
    DemoDataSetKind kind = DemoDataSetKind::General;
    /// Data list number; for a member the parent's.
    std::int32_t rec = 0;
    /// Member number; 0 for top rows.
    std::int32_t rowNo = 0;
    /// Data list name (ENTTEXT), empty for the empty area.
    std::string name;
    /// Data folder (native path): <system folder>/<REC>, members
    /// <system folder>/<REC>/<ROWNO>.
    std::string folder;
    /// Its database and state file; the empty area has neither.
    std::string database;
    std::string stateFile;
    std::int32_t dataType = 0;
    std::int32_t codeType = 0;
    Date periodStart;
    Date periodEnd;
    /// Register rows (KS_SISAN) written.
    int assetCount = 0;
    /// Whether the ordinary operator passes the rights check.
    bool ordinaryOperatorLicensed = false;
};

/// A built demo installation. Every path is native, without a trailing
/// separator.
struct DemoInstallation {
    /// The folder given to BuildDemoInstallation.
    std::string root;
    /// root/bin: the program folder, holding "AppInfo.ini".
    std::string programFolder;
    std::string appInfoFile;
    /// root/registry.ini: the registry store (VERDA_REGISTRY).
    std::string registryFile;
    /// root/common: the all-users application data folder (VERDA_COMMON_APPDATA).
    std::string commonAppDataFolder;
    /// root/documents: the user's documents folder (VERDA_DOCUMENTS).
    std::string documentsFolder;
    /// root/run: the runtime folder (VERDA_RUNTIME_DIR), mode 0700.
    std::string runtimeFolder;
    /// root/env.sh: exports the four variables above.
    std::string envFile;
    /// commonAppDataFolder/HomeDir: the accounting system's data folder, and
    /// in it the local settings file "<AppName>.ini" and the folders ini, log
    /// and temp.
    std::string dataFolder;
    std::string localSettingsFile;
    std::string iniFolder;
    std::string logFolder;
    std::string workFolder;
    /// ini/Verda.ini: the series settings file.
    std::string seriesSettingsFile;
    /// dataFolder/data: SYSDIR of the local settings; holds the system and
    /// file-manager databases and the data folders.
    std::string systemFolder;
    std::string systemDatabase;
    std::string fileManagerDatabase;

    /// "AppInfo.ini" as the program reads it.
    ApplicationInfo appInfo;
    /// Product name and version of the installed accounting system (registry).
    std::string productName;
    std::string productVersion;
    /// The group of the demo data and operators.
    std::int32_t groupId = 0;
    /// Database user and password of the local settings.
    ConnectParams connectParams;
    /// The database server of an installation of the client/server kind
    /// ("host" or "host/port", as the client library takes it); empty for a
    /// standalone installation.
    std::string server;

    /// The name a database file of the installation is attached by: the
    /// path, on the server "server:path".
    std::string databaseName(const std::string& path) const;

    std::vector<DemoOperator> operators;
    /// In data list order; members follow their parent.
    std::vector<DemoDataSet> dataSets;

    /// The data set of a kind; throws std::out_of_range when there is none.
    const DemoDataSet& dataSet(DemoDataSetKind kind) const;
    /// Operator numbers 10 (level 9), 20 (ordinary) and 30 (office flag).
    const DemoOperator& administrator() const;
    const DemoOperator& ordinaryOperator() const;
    const DemoOperator& officeOperator() const;

    /// The environment a program needs to run on this installation:
    /// VERDA_PROGRAM_DIR (the program folder, for programs installed
    /// elsewhere), VERDA_COMMON_APPDATA, VERDA_DOCUMENTS, VERDA_REGISTRY and
    /// VERDA_RUNTIME_DIR with their values (what env.sh exports).
    std::vector<std::pair<std::string, std::string>> environment() const;
};

/// Builds the complete demo installation in `folder` (created when missing;
/// it must be empty) and returns where everything is.
///
/// With a `server` ("host" or "host/port") the installation is one of the
/// client/server kind: the local settings choose the server (CONNECT 1, the
/// server's HOSTNAME and SYSDIR), and every database is created, filled and
/// copied through that server, whose file operations (FILEOPERATION,
/// DIRECTORYTEST) are installed into the system database. The server must
/// see the folder under the same path and let databases be opened there
/// (its data root). The result is the same
/// for the same folder on every run: no clock, random or machine values go
/// into files or rows (database files themselves differ in their internal
/// bytes). Throws std::runtime_error when the folder is not empty or cannot
/// be written, DbError when a database cannot be built.
DemoInstallation BuildDemoInstallation(const std::string& folder, const std::string& server = {});

/// A server given as "host:port" in the client library's form "host/port";
/// "host" and "host/port" stay as they are.
std::string ServerAddress(const std::string& server);

} // namespace verda::demo
