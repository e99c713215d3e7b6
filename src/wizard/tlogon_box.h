#pragma once

#include "wizard/logon_box_model.h"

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
/// `LogonBoxModel`, which must have been prepared.
class TLogonBox : public QDialog {
    Q_OBJECT

public:
    TLogonBox(LogonBoxModel& model, UserInteraction& ui, QWidget* parent = nullptr);

    QRadioButton* rbStandalone() const { return rbStandalone_; }
    QRadioButton* rbClientServer() const { return rbClientServer_; }
    QPushButton* btnServerSetting() const { return btnServerSetting_; }
    QLineEdit* txtGroup() const { return txtGroup_; }
    QLineEdit* txtCode() const { return txtCode_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* okBtn() const { return okBtn_; }
    QPushButton* cancelBtn() const { return cancelBtn_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void kindClicked();
    void serverSettingClick();
    void okBtnClick();

    LogonBoxModel& model_;
    UserInteraction& ui_;
    QLabel* lines_[3] = {};
    QGroupBox* groupBox_ = nullptr;
    QLineEdit* txtGroup_ = nullptr;
    QRadioButton* rbStandalone_ = nullptr;
    QRadioButton* rbClientServer_ = nullptr;
    QPushButton* btnServerSetting_ = nullptr;
    QLineEdit* txtCode_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};

} // namespace verda
