/*
 * Checks a sign-on request against the system database and records the signed-on operator in the
 * AppContext. check() first validates locally: the settings file, the operator code, the server
 * host and folder, and the folder name. It then attaches the system database, runs the log-on test
 * procedure and reads the operator's name, office flag and administrator flag. Connection failures
 * go to reportConnectFailure, which picks one of three message forms. A failure after the log-on
 * test accepted the operator deletes the sign-on record and clears the operator.
 */
#include "app/sign_on.h"

#include "common/text_number.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/db_error_explanation.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/folder_name_check.h"
#include "data/local_settings_file.h"
#include "data/operator_session.h"
#include "db/engine_codes.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>
#include <vector>

namespace verda {

namespace {

constexpr const char* kTag = error_log_tag::kSignOn;
constexpr const char* kWrongCode =
    "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";
constexpr const char* kServerSettingsHint =
    "[サーバー設定]ボタンを押して正しい情報を入力して下さい。";

// Lines are joined with carriage returns and no trailing one; an empty list gives empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) {
            text += '\r';
        }
        text += line;
    }
    return text;
}

/// The framework's information box (type 2) with its lines.
void ShowInformationLines(UserInteraction& ui, const std::vector<std::string>& lines) {
    Notice notice{MessageKind::Information, "情報", {}};
    for (const std::string& line : lines) {
        notice.lines.push_back({line, false});
    }
    ui.notify(notice);
}

/// Why a data server refused the system database's path, in Japanese; empty
/// for any other failure.
std::string RefusedPathReason(const DbError& e, bool local) {
    // These two engine codes get a Japanese reason only on a server connection.
    if (local) {
        return {};
    }
    switch (e.statusCode()) {
    case engine_code::kDatabaseAccessDenied:
        return "データサーバーの設定で、このデータの場所のデータベースを開くことが許可されていま"
               "せん。";
    case engine_code::kBadConnectionString:
        return "データサーバーが、データの場所のフォルダ名を読めませんでした。データサーバーの"
               "Firebirdが文字コードUTF-8で動いているか確認して下さい。";
    default:
        return {};
    }
}

} // namespace

SignOnChecker::SignOnChecker(AppContext& context, DatabaseConnections& connections,
                             OperatorSession& operatorSession, DbErrorReporter& reporter,
                             UserInteraction& ui)
    : context_(context), connections_(connections), operatorSession_(operatorSession),
      reporter_(reporter), ui_(ui) {}

void SignOnChecker::reportConnectFailure(const DbError& e) {
    const bool local = context_.connectionSettings.kind == ConnectionKind::Local;
    // A server that refuses the path: the reason in Japanese under the error
    // icon, with the path and where to change it, in place of the engine's
    // English text.
    if (const std::string reason = RefusedPathReason(e, local); !reason.empty()) {
        const std::vector<std::string> lines = {
            "財務システムデータベースの接続処理に失敗しました。", "[例外内容]",
            "(IBXエラーコード:" + std::to_string(e.statusCode()) + ") " + reason,
            "データの場所: " + context_.connectionSettings.systemFolder, kServerSettingsHint};
        ui_.ask({MessageKind::Error, JoinLines(lines), Buttons::Ok, "エラー", Answer::Ok});
        return;
    }
    // A server that cannot be reached (unknown host, nothing listening,
    // no answer within the connect wait) or a connection cut on the way.
    if (e.statusCode() == engine_code::kIoError || e.connectionLost() ||
        e.statusCode() == engine_code::kConnectionRejected) {
        std::vector<std::string> lines = {"ログイン処理に失敗しました。以下の理由が考えられます。"};
        if (local) {
            lines.emplace_back("１）データファイルが見つからない。");
            lines.emplace_back("２）別のプロセスがデータファイルを使用中。");
        } else {
            lines.emplace_back("１）サーバー上でFireBirdサービスが起動しているか確認して下さい。");
            lines.emplace_back("２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定"
                               "されているか確認して下さい。");
            lines.emplace_back("３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が"
                               "有効の場合は、このアプリケーションがサーバーと通信できる状態か"
                               "確認して下さい。");
        }
        ShowInformationLines(ui_, lines);
        return;
    }
    // The engine's own text as the line names it, then the explanation of
    // the code in Japanese when there is one.
    std::vector<std::string> lines = {
        "財務システムデータベースの接続処理に失敗しました。", "[例外内容]",
        "(IBXエラーコード:" + std::to_string(e.statusCode()) + ") " + e.what()};
    // The explanation line is added only when the code has one.
    if (const std::string_view explanation = DbErrorExplanation(e.statusCode(), e.sqlCode());
        !explanation.empty()) {
        lines.emplace_back(explanation);
    }
    ShowInformationLines(ui_, lines);
}

// Keeps only the drive part of the system folder, with forward slashes, and appends the share
// folder. For example, "D:\Data\Sys" with "Share" gives "D:/Share", and "\\srv\vol\sys" gives
// "//srv/vol/Share". A folder of neither form gives "/Share", and a blank argument gives empty.
std::string ServerSharePath(const std::string& systemFolder, const std::string& shareDir) {
    if (TrimBlanks(systemFolder).empty() || TrimBlanks(shareDir).empty()) {
        return {};
    }
    std::string folder = systemFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::string drive;
    if (folder.size() >= 2 && folder[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(folder[0]))) {
        drive = folder.substr(0, 2);
    } else if (folder.starts_with("//")) {
        // //server/share
        const std::size_t server = folder.find('/', 2);
        const std::size_t share =
            server == std::string::npos ? server : folder.find('/', server + 1);
        drive = folder.substr(0, share);
    }
    return drive + "/" + shareDir;
}

SignOnResult SignOnChecker::check(LocalSettingsFile& settingsFile, const SignOnRequest& request) {
    AppContext& context = context_;
    ConnectionSettings& settings = context.connectionSettings;
    UserInteraction& ui = ui_;

    // The connection kind comes from the request; a settings file that cannot be read refuses the
    // sign-on before the host is looked at.
    settings.kind = request.kind;
    try {
        settingsFile.readSettings(request.kind);
    } catch (const std::exception&) {
        ui.error("iniファイルよりデータベース情報の取得に失敗しました。");
        return SignOnResult::Refused;
    }
    // A host typed in the request overrides the one just read; an empty one keeps it.
    if (!request.host.empty()) {
        settings.host = request.host;
    }

    // A blank or non-numeric code becomes 0; any code up to 9, such as 5, is refused as wrong
    // before any database work.
    const std::int32_t code = StrToIntDef(TrimBlanks(request.operatorCode), 0);
    if (code <= 9) {
        ui.error(kWrongCode);
        return SignOnResult::WrongCode;
    }

    if (request.kind == ConnectionKind::Server) {
        if (TrimBlanks(settings.host).empty()) {
            ui.error(std::string("データサーバーのコンピュータ名が設定されていません。\r") +
                     kServerSettingsHint);
            return SignOnResult::Refused;
        }
        if (TrimBlanks(settings.systemFolder).empty()) {
            ui.error(std::string("データサーバー上のデータパスが設定されていません。\r") +
                     kServerSettingsHint);
            return SignOnResult::Refused;
        }
    }

    // Every data folder lies below the system folder, and the data list
    // keeps them in the databases' character set.
    if (const std::string problem = DatabaseFolderProblem("データの場所", settings.systemFolder);
        !problem.empty()) {
        ui_.error(request.kind == ConnectionKind::Server ? problem + "\r" + kServerSettingsHint
                                                         : problem);
        return SignOnResult::Refused;
    }

    // Detached before each connect attempt, so pressing OK again connects anew.
    connections_.systemDatabase().detach();
    try {
        connections_.connectSystemDatabase(settings.host, 0);
    } catch (const DbError& e) {
        reportConnectFailure(e);
        return SignOnResult::Refused;
    } catch (const std::exception& e) {
        ShowInformationLines(
            ui, {"財務システムデータベースの接続処理に失敗しました。", "[例外内容]", e.what()});
        return SignOnResult::Refused;
    }

    Transaction& tr = connections_.systemTransaction();
    SignedOnOperator& op = context.signedOnOperator;
    // Set once the log-on test has accepted the operator; from then on a failure must delete the
    // sign-on record.
    bool recorded = false;
    const std::string failure =
        "ログイン処理に失敗しました。\r" + context.componentTitle + "を終了します。";
    try {
        op.code = 0;
        // When no row comes back, num stays -1 and falls into the wrong-code branch below.
        std::int32_t num = -1;
        std::int32_t loginCode = 0;
        std::int32_t jobLevel = 0;
        {
            // The log-on test is committed before its result is judged.
            TransactionGuard guard(tr);
            Statement st(tr, "SELECT NUM,LOGINCODE,JOBLEVEL FROM "
                             "LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
            st.setText("PCNAME", context.appFolders.machineName);
            st.setInt("GROUPID", settings.groupNumber);
            st.setInt("OPCODE", code);
            st.setInt("APPVERSION", 2);
            st.setText("PASWORD", request.password);
            st.open();
            if (st.fetch()) {
                num = st.getInt("NUM");
                loginCode = st.getInt("LOGINCODE");
                jobLevel = st.getInt("JOBLEVEL");
            }
            st.close();
            guard.commit();
        }
        if (num == -3) {
            ui.error(
                "指定したユーザーは既にシステムへログインしているため、ログインできませんでした。");
            return SignOnResult::Refused;
        }
        // Only 0 and 1 accept; -3 was handled above, and every other value is treated as a wrong
        // code or password.
        if (num != 0 && num != 1) {
            ui.error(kWrongCode);
            return SignOnResult::WrongCode;
        }
        recorded = true;
        op = SignedOnOperator{};
        // Combines group and login code, for example group 3 with login code 12 gives 30012.
        op.code = settings.groupNumber * 10000 + loginCode;
        op.authorityLevel = jobLevel;
        op.groupNumber = settings.groupNumber;
        try {
            // These two reads commit even when unwinding, and their failures are caught right
            // here, so a missing name or column never undoes the sign-on.
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            Statement st(tr, "SELECT OPNAME,JIMUSHO,OKINIIRI FROM OPERATOR "
                             "WHERE GROUPID=:GROUPID AND OPCODE=:OPCODE");
            st.setInt("GROUPID", settings.groupNumber);
            st.setInt("OPCODE", loginCode);
            st.open();
            if (st.fetch()) {
                op.name = st.getText("OPNAME");
                op.officeFlag = st.getInt("JIMUSHO") == 1;
            }
            st.close();
            guard.commit();
        } catch (const std::exception&) {
            // Name and office flag are courtesies of the display.
        }
        try {
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            Statement st(tr, "SELECT MYNUMBER_ADM FROM OPERATOR "
                             "WHERE (GROUPID=:GROUPID) AND (OPCODE=:OPCODE)");
            st.setInt("GROUPID", settings.groupNumber);
            st.setInt("OPCODE", loginCode);
            st.open();
            op.myNumberAdministrator = st.fetch() && st.getInt("MYNUMBER_ADM") == 1;
            st.close();
            guard.commit();
        } catch (const std::exception&) {
            // A system database without the column: no administrator.
            op.myNumberAdministrator = false;
        }
        // Only server connections get a share path; a local sign-on leaves it empty from the reset
        // above.
        if (settings.kind != ConnectionKind::Local) {
            op.serverSharePath =
                ServerSharePath(settings.systemFolder, context.appInfo.zaimuShareDir);
        }
        // The last connection kind is stored only after a successful sign-on.
        settingsFile.storeLastKind(request.kind);
        return SignOnResult::SignedOn;
    } catch (const DbError& e) {
        // Database errors go through the reporter with the sign-on tag; other exceptions show only
        // their text. Both roll back first and then fall through to the clean-up below.
        tr.rollbackQuietly();
        reporter_.reportDbError(e, kTag, "");
    } catch (const std::exception& e) {
        tr.rollbackQuietly();
        reporter_.showErrorDetail(e.what(), "");
    }
    if (recorded) {
        operatorSession_.deleteSignOnRecord();
        op = SignedOnOperator{};
    }
    // Each failure on the way ends with the message naming the component that will close.
    ui.error(failure);
    return SignOnResult::Failed;
}

} // namespace verda
