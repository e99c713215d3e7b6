// The sign-on in the client/server kind against a real Firebird server: the
// demo installation built through the run's server, the sign-on check of the
// program (model and window) over TCP, and the servers that cannot be had.
#include "app/linkage_session.h"
#include "app/linkage_setup.h"
#include "data/data_module.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "platform/ini_file.h"
#include "support/demo_system_query.h"
#include "support/private_server.h"
#include "support/recording_interaction.h"
#include "support/test_server.h"
#include "wizard/data_server_settings_dialog.h"
#include "wizard/live_wizard_road.h"
#include "wizard/sign_on_model.h"
#include "wizard_window.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace verda {
namespace {

using test::BoxSeen;
using test::PressInNextBox;

/// A local TCP port. Listening, it takes connections into its backlog and
/// never answers them (a server that swallows the request); not listening,
/// the port refuses every connection.
class LocalPort {
public:
    explicit LocalPort(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (listening) {
            ::listen(fd_, 16);
        } else {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LocalPort() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    LocalPort(const LocalPort&) = delete;
    LocalPort& operator=(const LocalPort&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

/// The program's start-up and sign-on (as verda-rendo assembles them) on a
/// demo installation of the client/server kind built on the run's server,
/// in a folder named as `naming` says.
class ServerSignOnTest : public ::testing::Test {
protected:
    explicit ServerSignOnTest(test::FolderNaming naming = test::FolderNaming::Plain)
        : naming_(naming) {}

    void SetUp() override {
        std::string why;
        auto found = test::TestServer::find(why);
        ASSERT_TRUE(found.has_value()) << why;
        server = std::move(*found);
        onServer = std::make_unique<test::TempFolder>(server.dataRoot, naming_);
        demo = demo::BuildDemoInstallation((onServer->path() / "cs").string(), server.address);
        for (const auto& [name, value] : demo.environment()) {
            env.push_back(std::make_unique<test::ScopedEnv>(name.c_str(), value));
        }
        programPath = demo.programFolder + "/verda-rendo";
    }
    void TearDown() override {
        model.reset();
        road.reset();
        if (session) {
            session->close();
        }
    }

    /// Start-up up to the prepared sign-on model, with the messages going to
    /// `interaction`.
    void open(UserInteraction& interaction) {
        session = std::make_unique<LinkageSession>(interaction, programPath, "");
        ASSERT_TRUE(session->prepare(0));
        ASSERT_TRUE(session->initialize());
        road = std::make_unique<LiveWizardRoad>(*session, interaction);
        road->attachDataModule();
        model = std::make_unique<SignOnModel>(road->signOnSetup());
        ASSERT_TRUE(model->prepare());
    }

    void setServerKey(const char* key, const std::string& value) const {
        IniFile ini(demo.localSettingsFile);
        ini.writeString("SERVER", key, value);
        ini.flush();
    }

    int signOnRecords() const { return test::SignOnRecords(demo); }

    const test::FolderNaming naming_;
    test::TestServer server;
    std::unique_ptr<test::TempFolder> onServer;
    demo::DemoInstallation demo;
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    std::string programPath;
    std::unique_ptr<LinkageSession> session;
    std::unique_ptr<LiveWizardRoad> road;
    std::unique_ptr<SignOnModel> model;
};

constexpr const char* kUnreachableLines =
    "ログイン処理に失敗しました。以下の理由が考えられます。\r"
    "１）サーバー上でFireBirdサービスが起動しているか確認して下さい。\r"
    "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。"
    "\r３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケー"
    "ションがサーバーと通信できる状態か確認して下さい。";

TEST_F(ServerSignOnTest, ServersThatCannotBeHadGiveTheSignOnMessagesAndNoHang) {
    const LocalPort refusing(false);
    const LocalPort silent(true);
    const struct {
        const char* what;
        std::string host;
        std::string password;
        std::string message;
        // After the engine's own text, when the code has an explanation.
        std::string explanation = {};
    } cases[] = {
        {"unknown server name", "no-such-server.invalid", {}, kUnreachableLines},
        {"nothing listening",
         "127.0.0.1/" + std::to_string(refusing.port()),
         {},
         kUnreachableLines},
        // The connect wait (CONNECTTIMEOUT, 2 s here) ends a server that
        // takes the connection and never answers.
        {"no answer", "127.0.0.1/" + std::to_string(silent.port()), {}, kUnreachableLines},
        {"wrong database password", server.address, "not-the-password",
         "財務システムデータベースの接続処理に失敗しました。\r[例外内容]\r"
         "(IBXエラーコード:335544472) ",
         "（ユーザー名とパスワードが定義されていません）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setServerKey("HOSTNAME", c.host);
        setServerKey("PASSWORD", c.password.empty() ? demo.connectParams.password : c.password);
        setServerKey("CONNECTTIMEOUT", "2");
        test::RecordingInteraction ui;
        open(ui);
        EXPECT_EQ(model->kind(), ConnectionKind::Server);
        const demo::DemoOperator& op = demo.administrator();
        EXPECT_EQ(model->ok(std::to_string(op.number), op.password), SignOnReaction::Stay);
        EXPECT_EQ(session->context().connectionSettings.connectTimeoutSeconds, 2);
        ASSERT_EQ(ui.messages.size(), 1u);
        const std::string& text = ui.messages[0].text;
        if (c.explanation.empty()) {
            EXPECT_EQ(text, c.message);
        } else {
            EXPECT_TRUE(text.starts_with(c.message)) << text;
            EXPECT_TRUE(text.ends_with("\r" + c.explanation)) << text;
            EXPECT_GT(text.size(), c.message.size() + c.explanation.size() + 1) << text;
        }
        EXPECT_EQ(session->context().signedOnOperator.code, 0);
        TearDown();
        session.reset();
    }
    EXPECT_EQ(signOnRecords(), 0);
}

TEST_F(ServerSignOnTest, TheSignOnWindowRefusesAWrongPasswordAndSignsOnOverTheServer) {
    QtUserInteraction ui;
    open(ui);
    SignOnDialog box(*model, ui);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The local settings chose the client/server kind at the last sign-on;
    // host and folder are the test server's.
    EXPECT_TRUE(box.clientServerButton()->isChecked());
    EXPECT_TRUE(box.serverSettingsButton()->isEnabled());
    EXPECT_EQ(session->context().connectionSettings.kind, ConnectionKind::Server);

    const demo::DemoOperator& op = demo.administrator();
    box.codeEdit()->setText(QString::number(op.number));
    box.passwordEdit()->setText(QStringLiteral("wrong"));
    BoxSeen wrong;
    PressInNextBox(QStringLiteral("OK"), wrong);
    box.okButton()->click();
    EXPECT_TRUE(wrong.text.startsWith(QStringLiteral("コードまたはパスワードが違います。")))
        << wrong.text.toStdString();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.result(), 0);
    EXPECT_EQ(box.codeEdit()->text(), QString::number(op.number));
    EXPECT_EQ(box.focusWidget(), box.codeEdit());
    EXPECT_EQ(signOnRecords(), 0);

    box.passwordEdit()->setText(QString::fromStdString(op.password));
    box.okButton()->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(session->context().connectionSettings.host, server.address);
    EXPECT_EQ(session->context().signedOnOperator.code, demo.groupId * 10000 + op.number);
    EXPECT_EQ(session->context().signedOnOperator.name, op.name);
    // The system database is reached over TCP, and the sign-on is recorded there.
    EXPECT_EQ(session->connections().systemDatabase().databaseName(),
              demo.databaseName(demo.systemDatabase));
    EXPECT_EQ(signOnRecords(), 1);
    road->afterSignOn();
    TearDown();
    session.reset();
    EXPECT_EQ(signOnRecords(), 0);
}

/// The installation in a folder named in Japanese on the server.
class ServerSettingsWindowTest : public ServerSignOnTest {
protected:
    ServerSettingsWindowTest() : ServerSignOnTest(test::FolderNaming::Japanese) {}

    /// Opens "サーバー設定", types `folder` as the data path and presses OK.
    void enterServerFolder(SignOnDialog& box, const std::string& folder) {
        test::WhenModal<DataServerSettingsDialog>([folder](DataServerSettingsDialog* settings) {
            QLineEdit* path = settings->dataPathBox()->lineEdit();
            path->setFocus();
            path->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromStdString(folder));
            QApplication::sendEvent(path, &commit);
            settings->okButton()->click();
        });
        box.serverSettingsButton()->click();
    }
};

// データサーバーの設定 on the server kind: OK without a change leaves the
// local settings file as it is; a folder the server refuses gives the reason
// in Japanese under the error icon; a typed folder is stored and the sign-on
// uses it.
TEST_F(ServerSettingsWindowTest, TheSettingsKeepTheFileStoreATypedFolderAndTheSignOnUsesIt) {
    // A value of the accounting system that an OK with a change would reset.
    setServerKey("GROUP", "YES");
    QtUserInteraction ui;
    open(ui);
    SignOnDialog box(*model, ui);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_TRUE(box.clientServerButton()->isChecked());

    const std::string before = test::ReadBytes(demo.localSettingsFile);
    QString shownHost;
    QString shownPath;
    test::WhenModal<DataServerSettingsDialog>([&](DataServerSettingsDialog* settings) {
        shownHost = settings->hostNameEdit()->text();
        shownPath = settings->dataPathBox()->currentText();
        SaveScreenshot(*settings, QStringLiteral("server-settings-configured"));
        settings->okButton()->click();
    });
    box.serverSettingsButton()->click();
    EXPECT_EQ(shownHost.toStdString(), server.address);
    EXPECT_EQ(shownPath.toStdString(), demo.systemFolder);
    EXPECT_EQ(test::ReadBytes(demo.localSettingsFile), before)
        << "OK without a change rewrote the file";

    // A folder outside the server's data root: stored, and refused by the
    // server with the reason in Japanese.
    const std::string elsewhere = "/tmp/経理 データ　よそ/KorvanZaimu/data";
    enterServerFolder(box, elsewhere);
    EXPECT_EQ(IniFile(demo.localSettingsFile).readString("SERVER", "SYSDIR", ""), elsewhere);
    const demo::DemoOperator& op = demo.administrator();
    box.codeEdit()->setText(QString::number(op.number));
    box.passwordEdit()->setText(QString::fromStdString(op.password));
    BoxSeen refused;
    PressInNextBox(QStringLiteral("OK"), refused, QStringLiteral("message-refused-server-path"));
    box.okButton()->click();
    EXPECT_EQ(refused.icon, QMessageBox::Critical);
    EXPECT_EQ(refused.text,
              QStringLiteral("財務システムデータベースの接続処理に失敗しました。\n[例外内容]\n"
                             "(IBXエラーコード:335544831) データサーバーの設定で、このデータの場所"
                             "のデータベースを開くことが許可されていません。\nデータの場所: ") +
                  QString::fromStdString(elsewhere) +
                  QStringLiteral("\n[サーバー設定]ボタンを押して正しい情報を入力して下さい。"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(signOnRecords(), 0);

    // The installation's folder typed in: stored and used.
    enterServerFolder(box, demo.systemFolder);
    EXPECT_EQ(IniFile(demo.localSettingsFile).readString("SERVER", "SYSDIR", ""),
              demo.systemFolder);
    box.okButton()->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(session->connections().systemDatabase().databaseName(),
              demo.databaseName(demo.systemDatabase));
    EXPECT_EQ(signOnRecords(), 1);
    road->afterSignOn();
    TearDown();
    session.reset();
    EXPECT_EQ(signOnRecords(), 0);
}

// A data server that does not run under a UTF-8 character type cannot read
// a folder name in Japanese: the sign-on says so in Japanese, under the error
// icon, instead of the engine's "Invalid connection string".
TEST_F(ServerSettingsWindowTest, AServerThatCannotReadTheFolderNameSaysSoInJapanese) {
    const test::TempFolder home;
    test::PrivateServer plainLocale(home.path());
    {
        const test::ScopedEnv locale("VERDA_FBSERVER_LOCALE", "C");
        plainLocale.start();
    }
    setServerKey("HOSTNAME", plainLocale.server().address);
    test::RecordingInteraction ui;
    open(ui);
    const demo::DemoOperator& op = demo.administrator();
    EXPECT_EQ(model->ok(std::to_string(op.number), op.password), SignOnReaction::Stay);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text,
              "財務システムデータベースの接続処理に失敗しました。\r[例外内容]\r"
              "(IBXエラーコード:335544972) データサーバーが、データの場所のフォルダ名を読めません"
              "でした。データサーバーのFirebirdが文字コードUTF-8で動いているか確認して下さい。\r"
              "データの場所: " +
                  demo.systemFolder + "\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。");
    EXPECT_EQ(session->context().signedOnOperator.code, 0);
}

} // namespace
} // namespace verda
