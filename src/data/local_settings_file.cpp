/*
 * Reads and writes the accounting system's local settings file through IniFile, keeping the shared
 * ConnectionSettings in step with it. Each method opens the file anew from path_. readSettings and
 * acceptServerDialog change the referenced settings, while writeSettings and storeLastKind write
 * to the file and flush it. acceptServerDialog checks the dialog's fields on a copy, and only when
 * they pass does it replace the settings and write the current kind's section through
 * writeSettings(0).
 */
#include "data/local_settings_file.h"

#include "common/ascii_case.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>

namespace verda {

namespace {

// Flags are stored as YES or NO, and readSettings counts only an exact YES as true.
const char* YesNo(bool flag) {
    return flag ? "YES" : "NO";
}

// Writes only the six keys every kind's section shares, so timeout values set by hand in the file
// survive a write.
void WriteKindSection(IniFile& file, std::string_view section, const ConnectionSettings& s) {
    file.writeString(section, "HOSTNAME", s.host);
    file.writeString(section, "GOGLOBAL", YesNo(s.goGlobal));
    file.writeString(section, "GROUP", YesNo(s.group));
    file.writeString(section, "SYSDIR", s.systemFolder);
    file.writeString(section, "USER", s.user);
    file.writeString(section, "PASSWORD", s.password);
}

} // namespace

LocalSettingsFile::LocalSettingsFile(std::string path, ConnectionSettings& settings,
                                     DbAccount defaults)
    : path_(std::move(path)), settings_(settings), defaults_(std::move(defaults)) {}

std::string_view LocalSettingsFile::sectionOf(ConnectionKind kind) {
    switch (kind) {
    case ConnectionKind::Server:
        return "SERVER";
    case ConnectionKind::TerminalServer:
        return "SBC";
    default:
        return "LOCAL";
    }
}

void LocalSettingsFile::writeSettings(int mode) {
    IniFile file(path_);
    // Every mode other than 1 takes this path: only the current kind's section is rewritten, and
    // an existing file keeps its permissions.
    if (mode != 1) {
        WriteKindSection(file, sectionOf(settings_.kind), settings_);
        file.flush(FilePermissions::KeepOrOwnerOnly);
        return;
    }
    // The host is cleared in the shared settings as well as in the file, so the caller also sees
    // it empty.
    if (settings_.kind == ConnectionKind::Local) {
        settings_.host.clear();
    }
    file.eraseSection("DATABASE");
    file.eraseSection("MAINFORM");
    file.writeString("APPLICATION", "TOP", "0");
    file.writeString("APPLICATION", "LEFT", "0");
    file.writeString("APPLICATION", "WIDTH", "1024");
    file.writeString("APPLICATION", "HEIGHT", "738");
    file.writeString("APPLICATION", "CONNECT", "0");
    WriteKindSection(file, "LOCAL", settings_);
    file.writeString("SERVER", "HOSTNAME", "");
    file.writeString("SERVER", "GOGLOBAL", "NO");
    file.writeString("SERVER", "GROUP", "NO");
    file.writeString("SERVER", "SYSDIR", "");
    file.writeString("SERVER", "USER", settings_.user);
    file.writeString("SERVER", "PASSWORD", settings_.password);
    // The whole default file holds the password, so it is flushed owner-only whatever its
    // permissions were.
    file.flush(FilePermissions::OwnerOnly);
}

void LocalSettingsFile::readSettings(ConnectionKind kind) {
    const IniFile file(path_);
    const std::string_view section = sectionOf(kind);
    settings_.host = file.readString(section, "HOSTNAME", "");
    settings_.goGlobal = file.readString(section, "GOGLOBAL", "NO") == "YES";
    // The folder keeps its letter case: the database server's file system
    // may tell case apart.
    settings_.systemFolder = ToNativePath(file.readString(section, "SYSDIR", ""));
    // The case is normalised the same way acceptServerDialog normalises it, so values read from
    // the file and values typed in agree.
    settings_.user = AsciiUpper(file.readString(section, "USER", defaults_.user));
    settings_.password = AsciiLower(file.readString(section, "PASSWORD", defaults_.password));
    // GROUP is never read, so the flag is false after every read.
    settings_.group = false;
    const std::int32_t wait =
        file.readInteger(section, "CONNECTTIMEOUT", kDefaultConnectTimeoutSeconds);
    // Out-of-range values fall back to the default rather than being clamped: a stored 0 or -5
    // gives kDefaultConnectTimeoutSeconds, not 1.
    settings_.connectTimeoutSeconds =
        wait > 0 && wait <= kMaxConnectTimeoutSeconds ? wait : kDefaultConnectTimeoutSeconds;
    const std::int32_t answer =
        file.readInteger(section, "READTIMEOUT", kDefaultReadTimeoutSeconds);
    settings_.readTimeoutSeconds =
        answer > 0 && answer <= kMaxReadTimeoutSeconds ? answer : kDefaultReadTimeoutSeconds;
}

std::int32_t LocalSettingsFile::readLastKind() const {
    const IniFile file(path_);
    return file.readInteger("APPLICATION", "CONNECT", 0);
}

void LocalSettingsFile::storeLastKind(ConnectionKind kind) {
    // Codes above TerminalServer's are dropped, so CONNECT never receives them.
    if (ConnectionKindCode(kind) > ConnectionKindCode(ConnectionKind::TerminalServer)) {
        return;
    }
    IniFile file(path_);
    file.writeInteger("APPLICATION", "CONNECT", ConnectionKindCode(kind));
    file.flush(FilePermissions::KeepOrOwnerOnly);
}

std::string LocalSettingsFile::acceptServerDialog(std::string_view host,
                                                  std::string_view systemFolder,
                                                  std::string_view user,
                                                  std::string_view password) {
    // Works on a copy, so a rejected entry leaves settings_ and the file untouched.
    ConnectionSettings taken = settings_;
    taken.host = AsciiLower(host);
    taken.systemFolder = ToNativePath(systemFolder);
    taken.user = AsciiUpper(user);
    taken.password = AsciiLower(password);
    taken.goGlobal = false;
    taken.group = false;
    switch (taken.kind) {
    case ConnectionKind::Local:
        taken.host.clear();
        break;
    case ConnectionKind::Server:
        // Blank-only input counts as missing, yet a host that passes is stored with its blanks as
        // typed.
        if (TrimBlanks(taken.host).empty()) {
            return "コンピュータ名が指定されていません。\r入力してください。";
        }
        break;
    case ConnectionKind::TerminalServer:
        taken.goGlobal = true;
        if (TrimBlanks(taken.host).empty()) {
            return "コンピュータ名が指定されていません。\r";
        }
        break;
    default:
        break;
    }
    if (TrimBlanks(taken.user).empty()) {
        return "データベースのユーザーが指定されていません。\r入力してください。";
    }
    if (TrimBlanks(taken.password).empty()) {
        return "データベースのパスワードが指定されていません。\r入力してください。";
    }
    // The kind comes from the current settings; the dialog's fields cannot change it.
    settings_ = taken;
    writeSettings(0);
    return {};
}

} // namespace verda
