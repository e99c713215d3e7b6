#pragma once

#include <string>

namespace verda {

/// What the exporter needs to know of its surroundings when it is created.
/// Taken as values, so that nothing is read from program-wide state.
struct ExportSetup {
    /// Full path of the program file.
    std::string programPath;
    /// The all-users application data folder; empty when the system has none
    /// (the program folder is used then).
    std::string commonAppDataFolder;
    /// "HomeDir" of section "Zaimu" of the application information.
    std::string homeDir;
    /// Product name and version of the installed accounting system, as the
    /// registry lookup found them (empty when none is installed).
    std::string productName;
    std::string productVersion;
};

} // namespace verda
