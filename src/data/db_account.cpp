#include "data/db_account.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

#include <cstdlib>
#include <exception>

namespace verda {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

DbAccount DbAccount::load(const std::string& programFolder) {
    DbAccount account;
    try {
        const IniFile file(JoinPath(programFolder, "DbAccount.ini"));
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
    }
    return account;
}

} // namespace verda
