/*
 * Tests for the sign-on dialog and the data server settings dialog, driven by the scripted road
 * and a real settings file. `makeBox` builds the interaction, then the model over the road's
 * sign-on setup, then the dialog; the model must prepare successfully. Input goes in through QTest
 * key clicks, input method commit events, and modal hooks (`PressInNextBox`, `WhenModal`). These
 * hooks are armed before the click, because the click does not return until the modal box closes.
 * Stored settings are checked by rereading the file through a fresh `LocalSettingsFile`, or by
 * comparing its bytes.
 */
#include "platform/ini_file.h"
#include "wizard/data_server_settings_dialog.h"
#include "wizard_window.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace verda {
namespace {

using test::BoxSeen;
using test::PressInNextBox;
using test::WhenModal;

// `road`, `ui`, `settingsPath` and `SaveScreenshot` are not declared here, so they come from
// `test::WizardWindow`.
class SignOnDialogTest : public test::WizardWindow {
protected:
    /// A prepared sign-on dialog over the scripted program's settings.
    void makeBox() {
        // The interaction is created first because the dialog is built over it.
        ui = std::make_unique<QtUserInteraction>();
        model = std::make_unique<SignOnModel>(road.signOnSetup());
        ASSERT_TRUE(model->prepare());
        box = std::make_unique<SignOnDialog>(*model, *ui);
    }

    std::unique_ptr<SignOnModel> model;
    std::unique_ptr<SignOnDialog> box;
};

TEST_F(SignOnDialogTest, OpensWithTheLastConnectionKind) {
    // Stored before `makeBox`, since preparing the model is what has to pick up the last kind and
    // set `road.connection.kind`.
    road.settingsFile.storeLastKind(ConnectionKind::Server);
    makeBox();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ログイン"));
    EXPECT_TRUE(box->clientServerButton()->isChecked());
    EXPECT_TRUE(box->serverSettingsButton()->isEnabled());
    EXPECT_EQ(road.connection.kind, ConnectionKind::Server);
    EXPECT_EQ(model->line1(), "ヴェルダ連動コンポーネント を利用するには、");

    // The radio button changes `road.connection.kind` at once, before any OK.
    box->standaloneButton()->click();
    EXPECT_FALSE(box->serverSettingsButton()->isEnabled());
    EXPECT_EQ(road.connection.kind, ConnectionKind::Local);
    // `isVisibleTo` is used because the dialog is never shown in this test.
    EXPECT_FALSE(box->groupEdit()->isVisibleTo(box.get()));
}

TEST_F(SignOnDialogTest, WithoutSettingsFileOrCheckTheDialogIsNotPrepared) {
    SignOnSetup setup = road.signOnSetup();
    // Each missing piece is tested alone, from a fresh setup, and either one makes `prepare` fail.
    setup.check = nullptr;
    EXPECT_FALSE(SignOnModel(setup).prepare());
    setup = road.signOnSetup();
    setup.settingsFile = nullptr;
    EXPECT_FALSE(SignOnModel(setup).prepare());
}

TEST_F(SignOnDialogTest, RefusalsKeepTheDialogOpen) {
    // The check shows its own message; the dialog decides what stays.
    road.logonCheck = [this](const SignOnAttempt& attempt) {
        if (attempt.kind == ConnectionKind::Server) {
            ui->error("データサーバーのコンピュータ名が設定されていません。\r"
                      "[サーバー設定]ボタンを押して正しい情報を入力して下さい。");
            return SignOnReaction::Stay;
        }
        // Code "9" is refused whatever the password is.
        if (attempt.code == "9" || attempt.password != "pw") {
            ui->error("コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下"
                      "さい。");
            return SignOnReaction::StayFocusCode;
        }
        return SignOnReaction::SignedOn;
    };
    makeBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(box->focusWidget(), box->codeEdit());

    box->codeEdit()->setText(QStringLiteral("1"));
    box->passwordEdit()->setText(QStringLiteral("wrong"));
    box->okButton()->setFocus();
    // Armed before the click, because the error box is modal and the click would otherwise not
    // return.
    BoxSeen wrong;
    PressInNextBox(QStringLiteral("OK"), wrong, QStringLiteral("message-wrong-password"));
    box->okButton()->click();
    EXPECT_TRUE(wrong.text.startsWith(QStringLiteral("コードまたはパスワードが違います。")));
    EXPECT_TRUE(box->isVisible());
    // Result 0 with the dialog still visible shows that the refusal did not close it.
    EXPECT_EQ(box->result(), 0);
    EXPECT_EQ(box->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(box->focusWidget(), box->codeEdit());

    // In the server kind, the check refuses with Stay; this is the second recorded attempt, after
    // the wrong-password one.
    box->clientServerButton()->click();
    BoxSeen noHost;
    PressInNextBox(QStringLiteral("OK"), noHost);
    box->okButton()->click();
    EXPECT_TRUE(noHost.shown);
    EXPECT_TRUE(box->isVisible());
    ASSERT_EQ(road.attempts.size(), 2u);
    EXPECT_EQ(road.attempts[1].kind, ConnectionKind::Server);

    // The third attempt succeeds, and its code "1" shows the code text survived both refusals.
    box->standaloneButton()->click();
    box->passwordEdit()->setText(QStringLiteral("pw"));
    box->okButton()->click();
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_EQ(road.attempts.back().code, "1");
}

TEST_F(SignOnDialogTest, CodeBoxTakesDigitsAndEnterMovesOn) {
    makeBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    box->codeEdit()->setFocus();
    // The letter is dropped as typed, so "12a3" shows as "123".
    QTest::keyClicks(box->codeEdit(), QStringLiteral("12a3"));
    EXPECT_EQ(box->codeEdit()->text(), QStringLiteral("123"));
    // Each Return in the code and password boxes only moves focus, so no attempt is made until OK
    // gets Return.
    QTest::keyClick(box->codeEdit(), Qt::Key_Return);
    EXPECT_EQ(box->focusWidget(), box->passwordEdit());
    QTest::keyClick(box->passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(box->focusWidget(), box->okButton());
    EXPECT_TRUE(road.attempts.empty());
    // The second Enter presses OK, the default button.
    QTest::keyClick(box->okButton(), Qt::Key_Return);
    ASSERT_EQ(road.attempts.size(), 1u);
    EXPECT_EQ(road.attempts[0].code, "123");
}

TEST_F(SignOnDialogTest, FullWidthDigitsAreTakenAsDigits) {
    // Full-width digits become ASCII, ASCII and full-width letters are dropped, and leading zeros
    // stay, so "0９" gives "09".
    const struct {
        QString typed;
        QString shown;
    } cases[] = {
        {QStringLiteral("１０"), QStringLiteral("10")},
        {QStringLiteral("１a２ｂ３"), QStringLiteral("123")},
        {QStringLiteral("0９"), QStringLiteral("09")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Cleared for each case so that the size-one check covers only this case's OK; `makeBox`
        // also replaces the model and dialog.
        road.attempts.clear();
        makeBox();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        box->codeEdit()->setFocus();
        // What an input method in full-width mode hands over.
        for (const QChar ch : c.typed) {
            // One commit per character, as an input method sends them.
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(box->codeEdit(), &commit);
        }
        EXPECT_EQ(box->codeEdit()->text(), c.shown);
        box->passwordEdit()->setText(QStringLiteral("pw"));
        box->okButton()->click();
        ASSERT_EQ(road.attempts.size(), 1u);
        // The code handed to the check is the converted text, not what was typed.
        EXPECT_EQ(road.attempts[0].code, c.shown.toStdString());
    }
}

TEST_F(SignOnDialogTest, EscapeAndEnterOnCancelCancel) {
    // Both ways must reject without making any sign-on attempt.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Enter on キャンセル");
        makeBox();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        if (escape) {
            QTest::keyClick(box->codeEdit(), Qt::Key_Escape);
        } else {
            box->cancelButton()->setFocus();
            QTest::keyClick(box->cancelButton(), Qt::Key_Return);
        }
        EXPECT_EQ(box->result(), QDialog::Rejected);
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(road.attempts.empty());
    }
}

TEST_F(SignOnDialogTest, ServerSettingsOpenOnlyForClientServer) {
    // The server kind is needed, since the settings button is enabled only for client/server.
    road.settingsFile.storeLastKind(ConnectionKind::Server);
    makeBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QString title;
    WhenModal<DataServerSettingsDialog>([&title](DataServerSettingsDialog* settings) {
        title = settings->windowTitle();
        // Rejecting closes the modal dialog so that `click` returns.
        settings->reject();
    });
    box->serverSettingsButton()->click();
    EXPECT_EQ(title, QStringLiteral("データサーバーの設定"));
}

// The data path is a folder on the server, typed whole or chosen from the
// list; OK without a change leaves the settings file as it is.
TEST_F(SignOnDialogTest, ServerSettingsShowTheConfiguredFolderAndStoreATypedOne) {
    {
        // Written and flushed in its own scope so the file is complete on disk before its bytes
        // are read.
        IniFile ini(settingsPath());
        ini.writeString("SERVER", "HOSTNAME", "DataServer01");
        // Holds an ASCII space and a full-width space, and is expected back unchanged.
        ini.writeString("SERVER", "SYSDIR", "/srv/経理 データ/KorvanZaimu　本店/data");
        ini.writeString("SERVER", "GROUP", "YES");
        ini.flush();
    }
    const std::string before = test::ReadBytes(settingsPath());
    road.connection.kind = ConnectionKind::Server;
    ui = std::make_unique<QtUserInteraction>();
    {
        // The default folder is passed with backslashes; the list offers the configured folder,
        // then the default as "/KorvanZaimu/data" and as "C:\KorvanZaimu\data".
        DataServerSettingsDialog settings(road.settingsFile, road.connection, "\\KorvanZaimu\\data",
                                          *ui);
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
        SaveScreenshot(settings, QStringLiteral("server-settings"));
        EXPECT_EQ(settings.hostNameEdit()->text(), QStringLiteral("DataServer01"));
        EXPECT_EQ(settings.dataPathBox()->currentText(),
                  QStringLiteral("/srv/経理 データ/KorvanZaimu　本店/data"));
        EXPECT_TRUE(settings.dataPathBox()->isEditable());
        QStringList choices;
        for (int i = 0; i < settings.dataPathBox()->count(); ++i) {
            choices.append(settings.dataPathBox()->itemText(i));
        }
        EXPECT_EQ(choices, (QStringList{QStringLiteral("/srv/経理 データ/KorvanZaimu　本店/data"),
                                        QStringLiteral("/KorvanZaimu/data"),
                                        QStringLiteral("C:\\KorvanZaimu\\data")}));
        settings.okButton()->click();
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }
    // A byte comparison, so even a rewrite with the same values fails the test.
    EXPECT_EQ(test::ReadBytes(settingsPath()), before) << "OK without a change rewrote the file";

    // Outer ASCII spaces are trimmed and the inner full-width space kept; a drive path is
    // lowercased with forward slashes; a path without its root gets a leading slash.
    const struct {
        const char* what;
        QString typed;
        std::string stored;
    } cases[] = {
        {"a folder from the root", QStringLiteral(" /srv/事務所　共有/KorvanZaimu/data "),
         "/srv/事務所　共有/KorvanZaimu/data"},
        {"a folder on a Windows server", QStringLiteral("D:\\Korvan\\Data"), "d:/korvan/data"},
        {"a folder without its root", QStringLiteral("srv/data"), "/srv/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataServerSettingsDialog settings(road.settingsFile, road.connection, "\\KorvanZaimu\\data",
                                          *ui);
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
        QLineEdit* path = settings.dataPathBox()->lineEdit();
        path->setFocus();
        // `selectAll` makes the commit replace the whole path.
        path->selectAll();
        // What the keyboard's input method hands over.
        QInputMethodEvent commit;
        commit.setCommitString(c.typed);
        QApplication::sendEvent(path, &commit);
        settings.okButton()->click();
        EXPECT_EQ(settings.result(), QDialog::Accepted);
        ConnectionSettings read;
        // The empty account shows that only the file is read; the host comes back lowercased,
        // "dataserver01" from "DataServer01".
        LocalSettingsFile(settingsPath(), read, DbAccount{}).readSettings(ConnectionKind::Server);
        EXPECT_EQ(read.systemFolder, c.stored);
        EXPECT_EQ(read.host, "dataserver01");
        // The dialog also updates the live connection settings, not only the file.
        EXPECT_EQ(road.connection.systemFolder, c.stored);
    }

    // A folder chosen from the list.
    DataServerSettingsDialog settings(road.settingsFile, road.connection, "\\KorvanZaimu\\data",
                                      *ui);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    settings.dataPathBox()->setCurrentIndex(
        settings.dataPathBox()->findText(QStringLiteral("/KorvanZaimu/data")));
    settings.okButton()->click();
    ConnectionSettings read;
    LocalSettingsFile(settingsPath(), read, DbAccount{}).readSettings(ConnectionKind::Server);
    EXPECT_EQ(read.systemFolder, "/KorvanZaimu/data");
}

TEST_F(SignOnDialogTest, ServerSettingsRefuseABlankHost) {
    road.connection.kind = ConnectionKind::Server;
    ui = std::make_unique<QtUserInteraction>();
    // The default folder has no leading slash here, and the list shows it with one.
    DataServerSettingsDialog settings(road.settingsFile, road.connection, "zaltozaimu/data", *ui);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    // Nothing configured: the box is empty and offers the default folder.
    EXPECT_EQ(settings.dataPathBox()->currentText(), QString());
    EXPECT_EQ(settings.dataPathBox()->itemText(0), QStringLiteral("/zaltozaimu/data"));

    settings.hostNameEdit()->clear();
    settings.dataPathBox()->setCurrentText(QStringLiteral("/srv/data"));
    BoxSeen blank;
    PressInNextBox(QStringLiteral("はい"), blank);
    settings.okButton()->click();
    EXPECT_EQ(blank.text,
              QStringLiteral("コンピュータ名が指定されていません。\n入力してください。"));
    // The blank-host message offers only one button, and the dialog stays open afterwards.
    EXPECT_EQ(blank.captions, (QStringList{"はい(&Y)"}));
    EXPECT_TRUE(settings.isVisible());

    settings.hostNameEdit()->setText(QStringLiteral("DataServer"));
    settings.okButton()->click();
    EXPECT_EQ(settings.result(), QDialog::Accepted);

    ConnectionSettings read;
    LocalSettingsFile(settingsPath(), read, DbAccount{}).readSettings(ConnectionKind::Server);
    // Stored lowercased; the user comes from the road's account, not from the dialog.
    EXPECT_EQ(read.host, "dataserver");
    EXPECT_EQ(read.systemFolder, "/srv/data");
    EXPECT_EQ(read.user, "SYSDBA");
}

} // namespace
} // namespace verda
