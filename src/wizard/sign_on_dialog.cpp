/*
 * Builds the sign-on window at fixed pixel positions and leaves every decision to the
 * `SignOnModel`. The radio buttons call `choose`, and the model's answer then enables or disables
 * "サーバー設定". OK hands the typed code and password to `ok` and acts on the returned reaction.
 * Full-width digits in the code field become ASCII digits, both in the validator and again before
 * submitting. An event filter on the two edits turns Enter into moving focus from the code to the
 * password to OK, and each show puts the focus on the code.
 */
#include "wizard/sign_on_dialog.h"

#include "controls/japanese_font.h"
#include "wizard/data_server_settings_dialog.h"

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
    // Each full-width digit maps by its distance from full-width zero: '３' minus '０' is 3, so it
    // becomes '0' + 3, which is '3'. Any other character is left as it is, and the length of the
    // text never changes.
    for (QChar& ch : text) {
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

    // The input is rewritten in place, so the field itself shows ASCII digits. Because the length
    // stays the same, the cursor position stays valid. Any non-digit makes the edit Invalid and
    // the keystroke is refused; an empty text is Acceptable.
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

// The window flags give a title bar with only a close button and a fixed-size frame, matching
// `setFixedSize` below.
SignOnDialog::SignOnDialog(SignOnModel& model, UserInteraction& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      model_(model), ui_(ui) {
    setObjectName(QStringLiteral("LogonBox"));
    setWindowTitle(QStringLiteral("ログイン"));
    setFont(PGothicFont(kFontPixels));
    setFixedSize(400, 270);

    // The third label starts empty; all three lines are stacked 18 pixels apart.
    const QString texts[3] = {QString::fromStdString(model_.line1()),
                              QString::fromStdString(SignOnModel::line2()), QString()};
    for (int i = 0; i < 3; ++i) {
        lines_[i] = new QLabel(texts[i], this);
        lines_[i]->setGeometry(24, 16 + i * 18, 360, 16);
    }

    auto* kindBox = new QGroupBox(QStringLiteral("接続方法"), this);
    kindBox->setGeometry(24, 74, 352, 50);
    standaloneButton_ = new QRadioButton(QStringLiteral("スタンドアロン"), kindBox);
    standaloneButton_->setGeometry(16, 20, 110, 20);
    clientServerButton_ = new QRadioButton(QStringLiteral("クライアント(C/S)"), kindBox);
    clientServerButton_->setGeometry(130, 20, 120, 20);
    serverSettingsButton_ = new QPushButton(QStringLiteral("サーバー設定"), kindBox);
    serverSettingsButton_->setGeometry(256, 17, 84, 25);
    connect(standaloneButton_, &QRadioButton::clicked, this, &SignOnDialog::kindClicked);
    connect(clientServerButton_, &QRadioButton::clicked, this, &SignOnDialog::kindClicked);
    connect(serverSettingsButton_, &QPushButton::clicked, this, &SignOnDialog::serverSettingClick);

    // One validator, owned by the dialog, is shared by the group edit and the code edit.
    const auto* digits = new DigitsValidator(this);
    // The group entry belongs to the server-based kind, which this program
    // does not offer; it stays hidden.
    groupBox_ = new QGroupBox(this);
    groupBox_->setGeometry(24, 132, 352, 30);
    groupBox_->hide();
    groupEdit_ = new QLineEdit(groupBox_);
    groupEdit_->setValidator(digits);

    auto* codeLabel = new QLabel(QStringLiteral("オペレータコード"), this);
    codeLabel->setGeometry(40, 142, 110, 21);
    codeEdit_ = new QLineEdit(this);
    codeEdit_->setObjectName(QStringLiteral("txtCode"));
    codeEdit_->setGeometry(160, 142, 120, 21);
    codeEdit_->setValidator(digits);
    codeEdit_->setMaxLength(9);
    auto* passwordLabel = new QLabel(QStringLiteral("パスワード"), this);
    passwordLabel->setGeometry(40, 174, 110, 21);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("txtPassword"));
    passwordEdit_->setGeometry(160, 174, 120, 21);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    codeLabel->setBuddy(codeEdit_);
    passwordLabel->setBuddy(passwordEdit_);
    // The filter sees Enter in these two fields before the dialog's default-button handling, so
    // Enter in the code field does not press OK (see `eventFilter`).
    codeEdit_->installEventFilter(this);
    passwordEdit_->installEventFilter(this);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setGeometry(212, 226, 77, 25);
    cancelButton_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton_->setGeometry(299, 226, 77, 25);
    // Enter moves from the code to the password and from the password to
    // OK, which is the default button: Enter there signs on. Enter on the
    // focused cancel button cancels.
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &SignOnDialog::submit);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    (model_.kind() == ConnectionKind::Server ? clientServerButton_ : standaloneButton_)
        ->setChecked(true);
    // `setChecked` above emits no `clicked`, so `kindClicked` has not run; the enabled state is
    // therefore taken from the model here.
    serverSettingsButton_->setEnabled(model_.serverSettingsEnabled());
}

// The base handler runs first, then the code field takes the focus each time the dialog is shown.
void SignOnDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    codeEdit_->setFocus();
}

// Only Return or Enter on the code or password edit is consumed (`true`). Every other key, event
// or widget goes on to the base filter.
bool SignOnDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return QDialog::eventFilter(watched, event);
    }
    if (watched == passwordEdit_) {
        okButton_->setFocus();
        return true;
    }
    if (watched == codeEdit_) {
        passwordEdit_->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Any state other than a checked client/server button counts as Local. The model also writes the
// kind into the shared connection settings.
void SignOnDialog::kindClicked() {
    model_.choose(clientServerButton_->isChecked() ? ConnectionKind::Server
                                                   : ConnectionKind::Local);
    serverSettingsButton_->setEnabled(model_.serverSettingsEnabled());
}

// Without the settings file or the connection settings, the button does nothing. The settings
// dialog runs modally over this one and works on the objects the setup points to.
void SignOnDialog::serverSettingClick() {
    const SignOnSetup& setup = model_.setup();
    if (setup.settingsFile == nullptr || setup.connectionSettings == nullptr) {
        return;
    }
    DataServerSettingsDialog box(*setup.settingsFile, *setup.connectionSettings, setup.serverDir,
                                 ui_, this);
    box.exec();
}

// The code goes through `WithAsciiDigits` again, so the model sees ASCII digits whatever the field
// holds.
void SignOnDialog::submit() {
    switch (model_.ok(WithAsciiDigits(codeEdit_->text()).toStdString(),
                      passwordEdit_->text().toStdString())) {
    case SignOnReaction::SignedOn:
        accept();
        return;
    case SignOnReaction::Stay:
        return;
    case SignOnReaction::StayFocusCode:
        // The code is kept and selected, so the next typing replaces it.
        codeEdit_->setFocus();
        codeEdit_->selectAll();
        return;
    case SignOnReaction::Cancel:
        reject();
        return;
    }
}

} // namespace verda
