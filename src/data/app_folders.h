#pragma once

#include <string>

namespace verda {

/// The folders and names the program and the shared framework use, worked
/// out once at start-up by LoadLocalSettings. Paths use the native separator
/// and carry no trailing separator.
struct AppFolders {
    std::string programFolder;      ///< folder of the program file
    std::string installationFolder; ///< parent of the program folder
    std::string printFolder;        ///< installation folder + "print"
    std::string helpFolder;         ///< installation folder + "help"
    std::string sqlFolder;          ///< installation folder + "sql"
    /// All-users application data folder + HomeDir of AppInfo.ini.
    std::string dataFolder;
    std::string iniFolder;  ///< data folder + "ini" (also the series settings file's folder)
    std::string logFolder;  ///< data folder + "log"
    std::string workFolder; ///< data folder + "temp"
    /// The folder named by TEMP when it exists, else empty.
    std::string systemTempFolder;
    std::string windowsSystemFolder;
    /// User's documents folder + HomeDir.
    std::string userDocumentsFolder;
    /// System temporary folder + DataDir of section EChobo.
    std::string eChoboWorkFolder;
    /// The accounting system's local settings file: data folder + AppName + ".ini".
    std::string settingsFile;
    std::string windowsUserName;
    /// The computer's name; "PCNAME-ERROR" when it cannot be obtained.
    std::string machineName;
};

} // namespace verda
