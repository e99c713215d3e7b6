/*
 * Builds the fixed-size sign-on dialog and hands every choice to LogonBoxModel. The kind radio
 * buttons call choose, after which the model decides whether the server-settings button is
 * enabled. That button opens TAppIniCreateBox over the model's setup. OK passes the code, with
 * full-width digits made ASCII, and the password to ok, and the returned reaction decides whether
 * the dialog accepts, rejects or stays open. An event filter on the code and password entries
 * turns Enter into a focus step, so Enter signs on only from the OK button.
 */
#include "wizard/tlogon_box.h"

#include "controls/japanese_font.h"
#include "wizard/tapp_ini_create_box.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace verda {

namespace {

constexpr int kFontPixels = 12;

/// Full-width digits (an input method in full-width mode) as the digits
/// they are.
QString WithAsciiDigits(QString text) {
    for (QChar& ch : text) {
        // Full-width digits run from '０' to '９' in the same order as the ASCII ones, so the offset
        // maps each one across; for example, '３' minus '０' is 3, which gives '3'.
        if (ch.unicode() >= u'０' && ch.unicode() <= u'９') {
            ch = QChar(static_cast<char16_t>(u'0' + (ch.unicode() - u'０')));
        }
    }
    return text;
}

/// Digits only, full-width ones included (they become ASCII digits).
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;

    // The input is rewritten in place before the check, so the entry shows ASCII digits. Any other
    // character, including a space or a sign, makes the whole text Invalid, so the keystroke is
    // refused. An empty text is Acceptable.
    State validate(QString& input, int& /*position*/) const override {
        input = WithAsciiDigits(input);
        for (const QChar ch : input) {
            if (ch < u'0' || ch > u'9') {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

} // namespace

TLogonBox::TLogonBox(LogonBoxModel& model, UserInteraction& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      model_(model), ui_(ui) {
    setObjectName(QStringLiteral("LogonBox"));
    setWindowTitle(QStringLiteral("ログイン"));
    setFont(PGothicFont(kFontPixels));
    setFixedSize(400, 270);

    // The third label starts with empty text.
    const QString texts[3] = {QString::fromStdString(model_.line1()),
                              QString::fromStdString(LogonBoxModel::line2()), QString()};
    for (int i = 0; i < 3; ++i) {
        lines_[i] = new QLabel(texts[i], this);
        // The labels stack 18 pixels apart, at y = 16, 34 and 52.
        lines_[i]->setGeometry(24, 16 + i * 18, 360, 16);
    }

    auto* kindBox = new QGroupBox(QStringLiteral("接続方法"), this);
    kindBox->setGeometry(24, 74, 352, 50);
    rbStandalone_ = new QRadioButton(QStringLiteral("スタンドアロン"), kindBox);
    rbStandalone_->setGeometry(16, 20, 110, 20);
    rbClientServer_ = new QRadioButton(QStringLiteral("クライアント(C/S)"), kindBox);
    rbClientServer_->setGeometry(130, 20, 120, 20);
    btnServerSetting_ = new QPushButton(QStringLiteral("サーバー設定"), kindBox);
    btnServerSetting_->setGeometry(256, 17, 84, 25);
    connect(rbStandalone_, &QRadioButton::clicked, this, &TLogonBox::kindClicked);
    connect(rbClientServer_, &QRadioButton::clicked, this, &TLogonBox::kindClicked);
    connect(btnServerSetting_, &QPushButton::clicked, this, &TLogonBox::serverSettingClick);

    // A single validator is parented to the dialog, so it lives as long as the dialog, and the
    // group and code entries share it.
    const auto* digits = new DigitsValidator(this);
    // The group entry belongs to the server-based kind, which this program
    // does not offer; it stays hidden.
    groupBox_ = new QGroupBox(this);
    groupBox_->setGeometry(24, 132, 352, 30);
    groupBox_->hide();
    txtGroup_ = new QLineEdit(groupBox_);
    txtGroup_->setValidator(digits);

    auto* codeLabel = new QLabel(QStringLiteral("オペレータコード"), this);
    codeLabel->setGeometry(40, 142, 110, 21);
    txtCode_ = new QLineEdit(this);
    txtCode_->setObjectName(QStringLiteral("txtCode"));
    txtCode_->setGeometry(160, 142, 120, 21);
    txtCode_->setValidator(digits);
    // Together with the validator, this limits the code to at most nine digits.
    txtCode_->setMaxLength(9);
    auto* passwordLabel = new QLabel(QStringLiteral("パスワード"), this);
    passwordLabel->setGeometry(40, 174, 110, 21);
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setGeometry(160, 174, 120, 21);
    txtPassword_->setEchoMode(QLineEdit::Password);
    codeLabel->setBuddy(txtCode_);
    passwordLabel->setBuddy(txtPassword_);
    // Key presses in both entries pass through eventFilter first.
    txtCode_->installEventFilter(this);
    txtPassword_->installEventFilter(this);

    okBtn_ = new QPushButton(QStringLiteral("OK"), this);
    okBtn_->setGeometry(212, 226, 77, 25);
    cancelBtn_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelBtn_->setGeometry(299, 226, 77, 25);
    // Enter moves from the code to the password and from the password to
    // OK, which is the default button: Enter there signs on. Enter on the
    // focused cancel button cancels.
    okBtn_->setDefault(true);
    connect(okBtn_, &QPushButton::clicked, this, &TLogonBox::okBtnClick);
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);

    (model_.kind() == kServerConnection ? rbClientServer_ : rbStandalone_)->setChecked(true);
    btnServerSetting_->setEnabled(model_.serverSettingsEnabled());
}

void TLogonBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the dialog is shown, focus goes back to the code entry.
    txtCode_->setFocus();
}

bool TLogonBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return QDialog::eventFilter(watched, event);
    }
    // Returning true consumes the key, so the dialog never receives it and the default OK button
    // is not pressed from the password entry. Focus moves to OK instead, and a second Enter
    // presses it.
    if (watched == txtPassword_) {
        okBtn_->setFocus();
        return true;
    }
    if (watched == txtCode_) {
        txtPassword_->setFocus();
        return true;
    }
    // Enter on any other watched object passes through unchanged.
    return QDialog::eventFilter(watched, event);
}

void TLogonBox::kindClicked() {
    model_.choose(rbClientServer_->isChecked() ? kServerConnection : kLocalConnection);
    btnServerSetting_->setEnabled(model_.serverSettingsEnabled());
}

void TLogonBox::serverSettingClick() {
    const LogonBoxSetup& setup = model_.setup();
    // Without both a settings file and connection settings there is nothing to edit, so the click
    // does nothing.
    if (setup.settingsFile == nullptr || setup.connectionSettings == nullptr) {
        return;
    }
    TAppIniCreateBox box(*setup.settingsFile, *setup.connectionSettings, setup.serverDir, ui_,
                         this);
    box.exec();
}

void TLogonBox::okBtnClick() {
    // The code is converted to ASCII digits here as well, before the model sees it.
    switch (model_.ok(WithAsciiDigits(txtCode_->text()).toStdString(),
                      txtPassword_->text().toStdString())) {
    case LogonReaction::SignedOn:
        accept();
        return;
    case LogonReaction::Stay:
        return;
    case LogonReaction::StayFocusCode:
        txtCode_->setFocus();
        // The whole code is selected, so retyping replaces it.
        txtCode_->selectAll();
        return;
    case LogonReaction::Cancel:
        // A Cancel reaction from the model closes the dialog as rejected, the same result as the
        // cancel button.
        reject();
        return;
    }
}

} // namespace verda
