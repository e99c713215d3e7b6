#include "data/db_account.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace verda {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

/// The account file of the installed programs, which live apart from the
/// program folder.
std::string InstalledAccountFile() {
    if (std::string own = Environment("VERDA_DB_ACCOUNT_FILE"); !own.empty()) {
        return own;
    }
    return JoinPath(VERDA_CONFIG_DIR, "DbAccount.ini");
}

/// The password taken out of the environment, the one copy kept.
std::string& TakenPassword() {
    static std::string password;
    return password;
}

} // namespace

void DbAccount::takeEnvironmentPassword() {
    if (char* value = std::getenv("VERDA_DB_PASSWORD")) {
        TakenPassword() = value;
        ::explicit_bzero(value, std::strlen(value));
        ::unsetenv("VERDA_DB_PASSWORD");
    }
}

DbAccount DbAccount::load(const std::string& programFolder) {
    DbAccount account;
    std::string path = JoinPath(programFolder, "DbAccount.ini");
    if (!FileExists(path)) {
        path = InstalledAccountFile();
    }
    try {
        const IniFile file(path);
        account.user = file.readString("Database", "User");
        account.password = file.readString("Database", "Password");
    } catch (const std::exception&) {
        // An unreadable file is treated like a missing one.
    }
    if (const std::string user = Environment("VERDA_DB_USER"); !user.empty()) {
        account.user = user;
    }
    if (const std::string password = Environment("VERDA_DB_PASSWORD"); !password.empty()) {
        account.password = password;
    } else if (!TakenPassword().empty()) {
        account.password = TakenPassword();
    }
    return account;
}

} // namespace verda
