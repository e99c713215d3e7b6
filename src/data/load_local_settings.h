#pragma once

#include "data/app_context.h"
#include "data/db_account.h"

#include <string>

namespace verda {

/// What LoadLocalSettings needs from outside: the program's folder and the
/// application information values that name the accounting system's folders
/// and files.
struct LocalSettingsSource {
    std::string programFolder;
    std::string homeDir;       ///< "HomeDir" of section "Zaimu"
    std::string appName;       ///< "AppName" of section "Zaimu"
    std::string eChoboDataDir; ///< "DataDir" of section "EChobo"
    /// Default database user and password.
    DbAccount account;
};

/// Works out every folder of AppFolders, creates the working folders (ini,
/// log, work and the user's documents folder; failures are passed over),
/// and reads the connection settings of the local kind from the accounting
/// system's local settings file, writing a default file first when it is
/// missing or its "LOCAL" section is empty. Leaves the connection kind
/// local, the host empty, the terminal-server flag off and the group number
/// 10000; clears the component title and the current data folder.
///
/// Throws StartupError with the text to show when the program may not run:
/// no application data folder, one whose path holds a character that does
/// not come back from the Shift-JIS settings file (SettingsFolderProblem),
/// or no default settings file could be written. Other failures (an
/// unreadable settings file) throw their own errors.
void LoadLocalSettings(const LocalSettingsSource& source, AppContext& context);

} // namespace verda
