/*
 * Holds the state of the sign-on box. The chosen connection kind is mirrored into the connection
 * settings the setup points to, and each OK is passed to the setup's check. prepare picks the
 * starting kind from the kind stored in the settings file.
 */
#include "wizard/logon_box_model.h"

#include "data/local_settings_file.h"

#include <exception>

namespace verda {

LogonBoxModel::LogonBoxModel(LogonBoxSetup setup) : setup_(std::move(setup)) {}

bool LogonBoxModel::prepare() {
    // Cleared first, so any failed prepare leaves the model unprepared.
    prepared_ = false;
    if (setup_.connectionSettings == nullptr || setup_.settingsFile == nullptr || !setup_.check) {
        return false;
    }
    try {
        const std::int32_t last = setup_.settingsFile->readLastKind();
        // A stored last kind of zero selects the local connection; any other value selects the
        // server connection.
        choose(last != 0 ? kServerConnection : kLocalConnection);
    } catch (const std::exception&) {
        return false;
    }
    prepared_ = true;
    return true;
}

std::string LogonBoxModel::line1() const {
    return setup_.componentTitle + " を利用するには、";
}

void LogonBoxModel::choose(std::uint8_t kind) {
    // Any kind other than the server connection is treated as local.
    kind_ = kind == kServerConnection ? kServerConnection : kLocalConnection;
    if (setup_.connectionSettings != nullptr) {
        setup_.connectionSettings->kind = kind_;
    }
}

LogonReaction LogonBoxModel::ok(const std::string& code, const std::string& password) {
    // Without a check, every attempt is a cancellation.
    if (!setup_.check) {
        return LogonReaction::Cancel;
    }
    return setup_.check(LogonAttempt{kind_, code, password});
}

} // namespace verda
