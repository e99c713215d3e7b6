#pragma once

#include "data/connection_settings.h"

#include <cstdint>
#include <functional>
#include <string>

namespace verda {

class LocalSettingsFile;

/// One press of OK in the sign-on dialog.
struct SignOnAttempt {
    /// 0 standalone, 1 client/server.
    ConnectionKind kind = ConnectionKind::Local;
    /// The operator code as typed (digits only).
    std::string code;
    std::string password;
};

/// How the sign-on dialog goes on after the check, which has shown its own
/// messages.
enum class SignOnReaction {
    /// Signed on: the dialog closes with OK.
    SignedOn,
    /// Refused: the dialog stays open.
    Stay,
    /// Wrong code or password: the dialog stays, the code is kept and gets
    /// the focus.
    StayFocusCode,
    /// The check failed in a way that ends the program: the dialog closes
    /// with cancel.
    Cancel,
};

/// The sign-on check run by OK (connection settings of the chosen kind,
/// operator code above 9, server host and folder in client/server, the
/// system database connection and the database's verdict).
using LogonCheck = std::function<SignOnReaction(const SignOnAttempt&)>;

/// What the sign-on dialog is made from.
struct SignOnSetup {
    /// Name of the running component, put into the first text line.
    std::string componentTitle;
    /// The program-wide connection settings; the dialog sets their kind.
    ConnectionSettings* connectionSettings = nullptr;
    /// The accounting system's local settings file (last connection kind,
    /// server section of the data server settings dialog).
    LocalSettingsFile* settingsFile = nullptr;
    /// "ServerDir" of the application information: the data path shown by
    /// the data server settings dialog.
    std::string serverDir;
    LogonCheck check;
};

/// The rules of the sign-on dialog `SignOnDialog` without its window: texts,
/// the connection kind the choice stands for, when "サーバー設定" may be
/// pressed, and the reaction to OK.
class SignOnModel {
public:
    explicit SignOnModel(SignOnSetup setup);

    /// Reads the connection kind chosen at the last sign-on and checks the
    /// matching choice; false when the dialog cannot be used (no settings or
    /// no check), and then it is not shown at all.
    bool prepare();
    bool prepared() const { return prepared_; }

    /// "<component> を利用するには、".
    std::string line1() const;
    static std::string line2() { return "オペレータコードとパスワードを入力して下さい。"; }

    /// The choice: 0 "スタンドアロン", 1 "クライアント(C/S)". Choosing sets the
    /// connection kind of the settings.
    ConnectionKind kind() const { return kind_; }
    void choose(ConnectionKind kind);
    bool serverSettingsEnabled() const { return kind_ == ConnectionKind::Server; }

    /// Runs the check; the kind comes from the choice.
    SignOnReaction ok(const std::string& code, const std::string& password);

    const SignOnSetup& setup() const { return setup_; }

private:
    SignOnSetup setup_;
    ConnectionKind kind_ = ConnectionKind::Local;
    bool prepared_ = false;
};

} // namespace verda
