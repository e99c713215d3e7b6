#pragma once

#include <string>

namespace verda {

/// The database user and password used when the accounting system's local
/// settings name none. They are installation settings, not program
/// constants: the environment variables VERDA_DB_USER and VERDA_DB_PASSWORD
/// win, else section "Database", keys "User" and "Password" of the file
/// "DbAccount.ini" in the program folder or, when there is none, of the
/// installed account file (installed with the accounting system's factory
/// values): VERDA_DB_ACCOUNT_FILE when set and not empty, else
/// "DbAccount.ini" in the configuration folder (/etc/verda, readable by root
/// and the group "verda" only). Whatever is found nowhere stays empty.
struct DbAccount {
    std::string user;
    std::string password;

    /// Reads the account as described above; programFolder is the folder of
    /// "DbAccount.ini". Never throws: an unreadable file counts as absent.
    static DbAccount load(const std::string& programFolder);

    /// Takes VERDA_DB_PASSWORD out of the environment: its text is wiped
    /// there and the variable removed, so that it does not stay readable in
    /// the process's environment; later loads use the copy kept. Called by
    /// the programs first thing.
    static void takeEnvironmentPassword();
};

} // namespace verda
