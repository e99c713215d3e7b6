#pragma once

#include "data/connection_settings.h"
#include "data/db_account.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

/// The accounting system's local settings file (data folder + AppName +
/// ".ini"), shared with the accounting system itself: section "APPLICATION"
/// (window placement, last connection kind "CONNECT") and one section per
/// connection kind, "LOCAL", "SERVER" and "SBC", with the keys "HOSTNAME",
/// "GOGLOBAL", "GROUP", "SYSDIR", "USER" and "PASSWORD", and this program's
/// optional "CONNECTTIMEOUT" and "READTIMEOUT", which it only reads.
///
/// These are the file operations of the data server settings dialog
/// (DataServerSettingsDialog) and of start-up. Each call opens the file afresh, so
/// changes made by the accounting system in between are seen. Write failures
/// throw IniFileError (or SjisError for a text Shift-JIS cannot hold).
///
/// The file holds the database password: a file this class creates, and the
/// whole default file (mode 1), are readable by the owner only (0600); the
/// other writes leave an existing file's permissions as they are.
class LocalSettingsFile {
public:
    /// defaults supplies the user and password read when a section names none.
    LocalSettingsFile(std::string path, ConnectionSettings& settings, DbAccount defaults);

    const std::string& path() const { return path_; }

    /// Section of a connection kind: "LOCAL" (0), "SERVER" (1), "SBC" (2).
    static std::string_view sectionOf(ConnectionKind kind);

    /// Mode 1 writes the whole default file: erases "DATABASE" and
    /// "MAINFORM", writes "APPLICATION" (TOP 0, LEFT 0, WIDTH 1024, HEIGHT
    /// 738, CONNECT 0), "LOCAL" from the settings (the host is cleared first
    /// in the local kind) and "SERVER" with empty host and folder, "NO" flags
    /// and the settings' user and password. Mode 0 writes the six keys of the
    /// current kind's section from the settings. Then flushes.
    void writeSettings(int mode);

    /// Reads the section of the kind into the settings: host (default empty);
    /// the terminal-server flag, true only for exactly "YES"; the system
    /// folder (default empty) with native separators; the user (default from
    /// DbAccount) upper-cased; the password (default from DbAccount)
    /// lower-cased; the wait of a connection attempt in seconds
    /// ("CONNECTTIMEOUT", read only: 1 to 600, otherwise
    /// kDefaultConnectTimeoutSeconds); the wait of a request for the
    /// connected server's answer ("READTIMEOUT", read only: 1 to 3600,
    /// otherwise kDefaultReadTimeoutSeconds). The group flag becomes false;
    /// the kind is not changed.
    void readSettings(ConnectionKind kind);

    /// "CONNECT" of "APPLICATION": the kind chosen at the last sign-on; 0
    /// when absent or not a number.
    std::int32_t readLastKind() const;

    /// Writes "CONNECT" for kinds 0 to 2; other values are ignored.
    void storeLastKind(ConnectionKind kind);

    /// The OK button of the data server settings dialog: takes the fields
    /// (host lower-cased, user upper-cased, password lower-cased, both flags
    /// cleared; the local kind clears the host, the terminal-server kind sets
    /// the terminal-server flag), checks them and, when they pass, writes the
    /// current kind's section (mode 0). Returns the error text to show, or
    /// empty when the settings were taken and written.
    std::string acceptServerDialog(std::string_view host, std::string_view systemFolder,
                                   std::string_view user, std::string_view password);

private:
    std::string path_;
    ConnectionSettings& settings_;
    DbAccount defaults_;
};

} // namespace verda
