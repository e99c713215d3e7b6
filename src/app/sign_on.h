#pragma once

#include "data/connection_settings.h"

#include <cstdint>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DbErrorReporter;
class LocalSettingsFile;
class OperatorSession;
class DbError;
class UserInteraction;

/// What the person entered in the sign-on dialog (or on the batch program's
/// command line).
struct SignOnRequest {
    /// 0 standalone ("スタンドアロン"), 1 client/server ("クライアント(C/S)").
    ConnectionKind kind = ConnectionKind::Local;
    /// The operator number as typed (digits); the group comes from the
    /// connection settings.
    std::string operatorCode;
    std::string password;
    /// When not empty, replaces the host read from the kind's section of the
    /// local settings (the batch program's --server).
    std::string host;
};

/// How the sign-on check ended.
enum class SignOnResult {
    /// Signed on: SignedOnOperator is filled, the sign-on record exists and the
    /// kind is stored as the last connection kind. The dialog closes with OK.
    SignedOn,
    /// Wrong code or password: the dialog stays open with the focus on the
    /// code box.
    WrongCode,
    /// Refused with a message (settings unreadable, server facts missing,
    /// system database unreachable, operator signed on elsewhere): the dialog
    /// stays open.
    Refused,
    /// A failure during the check: reported, then "ログイン処理に失敗しました。
    /// \r%sを終了します。"; the dialog closes with cancel and the program ends.
    Failed,
};

/// The share folder of the data server: the drive of the system folder
/// ("C:", "//server/share", or the root of a plain path) followed by the
/// share folder name; empty when either is empty.
std::string ServerSharePath(const std::string& systemFolder, const std::string& shareDir);

/// The sign-on check behind the sign-on dialog's OK button, without the
/// dialog.
class SignOnChecker {
public:
    /// Every service outlives the checker; its messages go to ui, with the
    /// texts of the sign-on dialog.
    SignOnChecker(AppContext& context, DatabaseConnections& connections,
                  OperatorSession& operatorSession, DbErrorReporter& reporter, UserInteraction& ui);

    /// Reads the connection settings of the chosen kind (the kind becomes the
    /// context's connection kind), checks the code (a number above 9) and,
    /// for client/server, the server's host and folder, refuses a system
    /// folder whose path holds a character the databases cannot hold
    /// (DatabaseFolderProblem, "データの場所"), connects the system database
    /// afresh and runs LOGONUSERTEST with the computer name, the group
    /// number, the code, application version 2 and the password.
    ///
    /// A data server that refuses the system folder (its DatabaseAccess, or a
    /// folder name it cannot read) gets the reason in Japanese with the
    /// folder, under the error icon, in place of the engine's own text.
    ///
    /// A failure after LOGONUSERTEST recorded the sign-on removes that
    /// record again, so a failed sign-on never leaves the operator signed on.
    SignOnResult check(LocalSettingsFile& settingsFile, const SignOnRequest& request);

private:
    void reportConnectFailure(const DbError& e);

    AppContext& context_;
    DatabaseConnections& connections_;
    OperatorSession& operatorSession_;
    DbErrorReporter& reporter_;
    UserInteraction& ui_;
};

} // namespace verda
