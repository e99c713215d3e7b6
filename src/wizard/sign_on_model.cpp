/*
 * Keeps the sign-on rules apart from the window. `prepare` turns the stored last connection kind
 * into a choice. `choose` keeps the kind and copies it into the shared connection settings. `ok`
 * hands the kind with the typed code and password to the setup's check.
 */
#include "wizard/sign_on_model.h"

#include "data/local_settings_file.h"

#include <exception>

namespace verda {

SignOnModel::SignOnModel(SignOnSetup setup) : setup_(std::move(setup)) {}

bool SignOnModel::prepare() {
    // Cleared first, so a failed repeat of `prepare` leaves the model unprepared.
    prepared_ = false;
    if (setup_.connectionSettings == nullptr || setup_.settingsFile == nullptr || !setup_.check) {
        return false;
    }
    try {
        // Any nonzero stored value counts as Server, 0 as Local. A `std::exception` while reading
        // makes `prepare` fail.
        const std::int32_t last = setup_.settingsFile->readLastKind();
        choose(last != 0 ? ConnectionKind::Server : ConnectionKind::Local);
    } catch (const std::exception&) {
        return false;
    }
    prepared_ = true;
    return true;
}

std::string SignOnModel::line1() const {
    return setup_.componentTitle + " を利用するには、";
}

void SignOnModel::choose(ConnectionKind kind) {
    // Any value other than Server is stored as Local.
    kind_ = kind == ConnectionKind::Server ? ConnectionKind::Server : ConnectionKind::Local;
    if (setup_.connectionSettings != nullptr) {
        setup_.connectionSettings->kind = kind_;
    }
}

SignOnReaction SignOnModel::ok(const std::string& code, const std::string& password) {
    // Without a check, OK reacts as a failure that closes the dialog with cancel.
    if (!setup_.check) {
        return SignOnReaction::Cancel;
    }
    return setup_.check(SignOnAttempt{kind_, code, password});
}

} // namespace verda
