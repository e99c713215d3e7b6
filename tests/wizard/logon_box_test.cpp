/*
 * Tests the sign-on dialog and its server settings dialog through the test::WizardWindow fixture.
 * Each test builds a LogonBoxModel from the fixture's logon setup and prepares it, then drives a
 * TLogonBox with clicks, key presses and input-method commits. Logon attempts are collected in
 * road.attempts. A scripted road.logonCheck can return a reaction that keeps the dialog open,
 * sends focus back to the code box, or signs on. The last test drives TAppIniCreateBox on its own
 * and reads back what it wrote to the settings file.
 */
#include "wizard/tapp_ini_create_box.h"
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

class LogonBox : public test::WizardWindow {
protected:
    /// A prepared sign-on dialog over the scripted program's settings.
    void makeBox() {
        // The box is constructed from *ui and *model, so both are created before it; calling
        // makeBox again replaces all three.
        ui = std::make_unique<QtUserInteraction>();
        model = std::make_unique<LogonBoxModel>(road.logonSetup());
        ASSERT_TRUE(model->prepare());
        box = std::make_unique<TLogonBox>(*model, *ui);
    }

    std::unique_ptr<LogonBoxModel> model;
    std::unique_ptr<TLogonBox> box;
};

TEST_F(LogonBox, OpensWithTheLastConnectionKind) {
    // A stored last kind of 1 makes the box open on client-server, as the checks below show.
    road.settingsFile.storeLastKind(1);
    makeBox();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ログイン"));
    EXPECT_TRUE(box->rbClientServer()->isChecked());
    EXPECT_TRUE(box->btnServerSetting()->isEnabled());
    EXPECT_EQ(road.connection.kind, kServerConnection);
    EXPECT_EQ(model->line1(), "ヴェルダ連動コンポーネント を利用するには、");

    // Choosing standalone updates road.connection at once, before OK is pressed, and disables the
    // server settings button.
    box->rbStandalone()->click();
    EXPECT_FALSE(box->btnServerSetting()->isEnabled());
    EXPECT_EQ(road.connection.kind, kLocalConnection);
    EXPECT_FALSE(box->txtGroup()->isVisibleTo(box.get()));
}

TEST_F(LogonBox, WithoutSettingsFileOrCheckTheDialogIsNotPrepared) {
    LogonBoxSetup setup = road.logonSetup();
    // Each missing piece is tried alone: the setup is rebuilt between the two cases, so either
    // null pointer by itself makes prepare fail.
    setup.check = nullptr;
    EXPECT_FALSE(LogonBoxModel(setup).prepare());
    setup = road.logonSetup();
    setup.settingsFile = nullptr;
    EXPECT_FALSE(LogonBoxModel(setup).prepare());
}

TEST_F(LogonBox, RefusalsKeepTheDialogOpen) {
    // The check shows its own message; the dialog decides what stays.
    road.logonCheck = [this](const LogonAttempt& attempt) {
        // Every server attempt is refused, as if no host were configured. The dialog stays, but
        // focus is left where it was.
        if (attempt.kind == kServerConnection) {
            ui->error("データサーバーのコンピュータ名が設定されていません。\r"
                      "[サーバー設定]ボタンを押して正しい情報を入力して下さい。");
            return LogonReaction::Stay;
        }
        // A code of "9" or any password but "pw" is refused with StayFocusCode, which puts focus
        // back on the code box.
        if (attempt.code == "9" || attempt.password != "pw") {
            ui->error("コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下"
                      "さい。");
            return LogonReaction::StayFocusCode;
        }
        return LogonReaction::SignedOn;
    };
    makeBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(box->focusWidget(), box->txtCode());

    box->txtCode()->setText(QStringLiteral("1"));
    box->txtPassword()->setText(QStringLiteral("wrong"));
    box->okBtn()->setFocus();
    BoxSeen wrong;
    // The message box is answered with OK as soon as it shows, so the click does not block, and
    // its text is kept in wrong.
    PressInNextBox(QStringLiteral("OK"), wrong, QStringLiteral("message-wrong-password"));
    box->okBtn()->click();
    EXPECT_TRUE(wrong.text.startsWith(QStringLiteral("コードまたはパスワードが違います。")));
    EXPECT_TRUE(box->isVisible());
    // A result of 0 means the dialog has not finished.
    EXPECT_EQ(box->result(), 0);
    EXPECT_EQ(box->txtCode()->text(), QStringLiteral("1"));
    EXPECT_EQ(box->focusWidget(), box->txtCode());

    box->rbClientServer()->click();
    BoxSeen noHost;
    PressInNextBox(QStringLiteral("OK"), noHost);
    box->okBtn()->click();
    EXPECT_TRUE(noHost.shown);
    EXPECT_TRUE(box->isVisible());
    // Two attempts so far: the wrong password and the client-server one.
    ASSERT_EQ(road.attempts.size(), 2u);
    EXPECT_EQ(road.attempts[1].kind, kServerConnection);

    box->rbStandalone()->click();
    box->txtPassword()->setText(QStringLiteral("pw"));
    // The third attempt passes the check: standalone, the kept code "1", and password "pw".
    box->okBtn()->click();
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_EQ(road.attempts.back().code, "1");
}

TEST_F(LogonBox, CodeBoxTakesDigitsAndEnterMovesOn) {
    makeBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    box->txtCode()->setFocus();
    // The letter is dropped as it is typed: "12a3" leaves "123".
    QTest::keyClicks(box->txtCode(), QStringLiteral("12a3"));
    EXPECT_EQ(box->txtCode()->text(), QStringLiteral("123"));
    QTest::keyClick(box->txtCode(), Qt::Key_Return);
    EXPECT_EQ(box->focusWidget(), box->txtPassword());
    QTest::keyClick(box->txtPassword(), Qt::Key_Return);
    EXPECT_EQ(box->focusWidget(), box->okBtn());
    // Enter in the code and password boxes only moves focus; no attempt has been made yet.
    EXPECT_TRUE(road.attempts.empty());
    // The second Enter presses OK, the default button.
    QTest::keyClick(box->okBtn(), Qt::Key_Return);
    ASSERT_EQ(road.attempts.size(), 1u);
    EXPECT_EQ(road.attempts[0].code, "123");
}

TEST_F(LogonBox, FullWidthDigitsAreTakenAsDigits) {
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
        // The attempts are cleared and the box is rebuilt for each case, so each case sees exactly
        // one attempt.
        road.attempts.clear();
        makeBox();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        box->txtCode()->setFocus();
        // What an input method in full-width mode hands over.
        for (const QChar ch : c.typed) {
            // Each character is committed separately. Full-width digits become ASCII digits and
            // letters of either width are dropped, so "１a２ｂ３" gives "123".
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(box->txtCode(), &commit);
        }
        EXPECT_EQ(box->txtCode()->text(), c.shown);
        box->txtPassword()->setText(QStringLiteral("pw"));
        box->okBtn()->click();
        ASSERT_EQ(road.attempts.size(), 1u);
        EXPECT_EQ(road.attempts[0].code, c.shown.toStdString());
    }
}

TEST_F(LogonBox, EscapeAndEnterOnCancelCancel) {
    // Both ways reject the dialog and hide it without a logon attempt.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Enter on キャンセル");
        makeBox();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        if (escape) {
            QTest::keyClick(box->txtCode(), Qt::Key_Escape);
        } else {
            box->cancelBtn()->setFocus();
            QTest::keyClick(box->cancelBtn(), Qt::Key_Return);
        }
        EXPECT_EQ(box->result(), QDialog::Rejected);
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(road.attempts.empty());
    }
}

TEST_F(LogonBox, ServerSettingsOpenOnlyForClientServer) {
    road.settingsFile.storeLastKind(1);
    makeBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QString title;
    // The handler runs once the settings dialog is modal. It keeps the dialog's title and rejects
    // it, so the click below returns.
    WhenModal<TAppIniCreateBox>([&title](TAppIniCreateBox* settings) {
        title = settings->windowTitle();
        settings->reject();
    });
    box->btnServerSetting()->click();
    EXPECT_EQ(title, QStringLiteral("データサーバーの設定"));
}

TEST_F(LogonBox, ServerSettingsRefuseABlankHostAndWriteTheServerSection) {
    road.connection.kind = kServerConnection;
    ui = std::make_unique<QtUserInteraction>();
    // Built directly over the fixture's settings file, with data path "zaltozaimu/data", which the
    // dialog shows read-only.
    TAppIniCreateBox settings(road.settingsFile, road.connection, "zaltozaimu/data", *ui);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    SaveScreenshot(settings, QStringLiteral("server-settings"));
    EXPECT_EQ(settings.txtDataPath()->text(), QStringLiteral("zaltozaimu/data"));
    EXPECT_TRUE(settings.txtDataPath()->isReadOnly());
    EXPECT_EQ(settings.cmbDrive()->currentText(), QStringLiteral("C:"));

    settings.txtHostName()->clear();
    BoxSeen blank;
    // A blank host name is refused with a one-button message, and the dialog stays open.
    PressInNextBox(QStringLiteral("はい"), blank);
    settings.okBtn()->click();
    EXPECT_EQ(blank.text,
              QStringLiteral("コンピュータ名が指定されていません。\n入力してください。"));
    EXPECT_EQ(blank.captions, (QStringList{"はい(&Y)"}));
    EXPECT_TRUE(settings.isVisible());

    settings.txtHostName()->setText(QStringLiteral("DataServer"));
    settings.cmbDrive()->setCurrentText(QStringLiteral("D:"));
    settings.okBtn()->click();
    EXPECT_EQ(settings.result(), QDialog::Accepted);

    ConnectionSettings read;
    // Reading the server section back shows the host stored in lower case ("DataServer" becomes
    // "dataserver"). The drive is lower-cased and prefixed to the data path ("D:" gives
    // "d:zaltozaimu/data"), and the user is "SYSDBA" although none was typed.
    LocalSettingsFile(settingsPath(), read, DbAccount{}).readSettings(kServerConnection);
    EXPECT_EQ(read.host, "dataserver");
    EXPECT_EQ(read.systemFolder, "d:zaltozaimu/data");
    EXPECT_EQ(read.user, "SYSDBA");
}

} // namespace
} // namespace verda
