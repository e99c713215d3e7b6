#pragma once

#include "wizard/sign_on_model.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace verda {

class UserInteraction;

/// The sign-on dialog "ログイン": the connection kind (standalone or
/// client/server, with the data server settings behind "サーバー設定"), the
/// operator code and the password. OK runs the model's check; the dialog
/// closes with OK only when the operator is signed on. The rules live in
/// `SignOnModel`, which must have been prepared.
class SignOnDialog : public QDialog {
    Q_OBJECT

public:
    SignOnDialog(SignOnModel& model, UserInteraction& ui, QWidget* parent = nullptr);

    QRadioButton* standaloneButton() const { return standaloneButton_; }
    QRadioButton* clientServerButton() const { return clientServerButton_; }
    QPushButton* serverSettingsButton() const { return serverSettingsButton_; }
    QLineEdit* groupEdit() const { return groupEdit_; }
    QLineEdit* codeEdit() const { return codeEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void kindClicked();
    void serverSettingClick();
    void submit();

    SignOnModel& model_;
    UserInteraction& ui_;
    QLabel* lines_[3] = {};
    QGroupBox* groupBox_ = nullptr;
    QLineEdit* groupEdit_ = nullptr;
    QRadioButton* standaloneButton_ = nullptr;
    QRadioButton* clientServerButton_ = nullptr;
    QPushButton* serverSettingsButton_ = nullptr;
    QLineEdit* codeEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace verda
