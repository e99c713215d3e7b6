#pragma once

#include <string>

namespace verda {

// The Windows special folders and machine facts, as this program finds them
// on Linux. Every folder is a native path without a trailing separator.

/// Full path of the running executable, links resolved (/proc/self/exe).
/// Empty when it cannot be had.
std::string ProgramPath();

/// Folder of the running executable, links resolved.
std::string ProgramFolder();

/// The program path the accounting system's files are found by: the running
/// program's file name in the accounting system's program folder, which holds
/// "AppInfo.ini". That folder is VERDA_PROGRAM_DIR when set and not empty (an
/// installed program lives in /usr/bin, apart from it), else the folder of the
/// running executable, so that a program copied into that folder finds it as
/// on Windows.
std::string ApplicationProgramPath();

/// The all-users application data folder (Windows: CSIDL_COMMON_APPDATA):
/// VERDA_COMMON_APPDATA when set and not empty, else /var/lib/verda. The
/// folder need not exist.
std::string CommonAppDataFolder();

/// The user's documents folder: VERDA_DOCUMENTS when set and not empty, else
/// XDG_DOCUMENTS_DIR (from the environment or ~/.config/user-dirs.dirs),
/// else $HOME/Documents; empty when there is no home folder.
std::string DocumentsFolder();

/// The folder named by the environment variable TEMP when that folder
/// exists, else empty.
std::string TempFolder();

/// Stands in for the Windows system directory: /usr/lib.
std::string SystemFolder();

/// Stands in for the system drive ("C:"): "/", so that the system drive with
/// a trailing separator is the root folder.
std::string SystemDrive();

/// Logon name of the current user (passwd entry, else $USER); empty when
/// neither gives one.
std::string UserName();

/// The computer's host name; "PCNAME-ERROR" when it cannot be had.
std::string ComputerName();

/// Version of the operating system kernel.
struct OsVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    std::string text; ///< e.g. "Linux 6.1.0-18-amd64"
};
OsVersion GetOsVersion();

} // namespace verda
