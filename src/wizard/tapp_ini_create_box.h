#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace verda {

class LocalSettingsFile;
class UserInteraction;
struct ConnectionSettings;

/// The data server settings dialog "データサーバーの設定": the server's
/// computer name and the data path on it, written to the "SERVER" section
/// (or the section of the current connection kind) of the accounting
/// system's local settings file when OK passes the checks of
/// `LocalSettingsFile::acceptServerDialog`.
///
/// The drive list holds "C:" to "Z:" for a Windows data server and, first,
/// "/" for a data server whose paths have no drive.
class TAppIniCreateBox : public QDialog {
    Q_OBJECT

public:
    /// serverDir: the data path on the server ("ServerDir" of the
    /// application information), shown read-only.
    TAppIniCreateBox(LocalSettingsFile& file, ConnectionSettings& settings, std::string serverDir,
                     UserInteraction& ui, QWidget* parent = nullptr);

    QLineEdit* txtHostName() const { return txtHostName_; }
    QPushButton* btnCompShow() const { return btnCompShow_; }
    QComboBox* cmbDrive() const { return cmbDrive_; }
    QLineEdit* txtDataPath() const { return txtDataPath_; }
    QPushButton* okBtn() const { return okBtn_; }
    QPushButton* cancelBtn() const { return cancelBtn_; }

    /// The system folder OK would take: the drive (none for "/") followed
    /// by the data path.
    std::string systemFolder() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnCompShowClick();
    void okBtnClick();

    LocalSettingsFile& file_;
    ConnectionSettings& settings_;
    UserInteraction& ui_;
    QLineEdit* txtHostName_ = nullptr;
    QPushButton* btnCompShow_ = nullptr;
    QComboBox* cmbDrive_ = nullptr;
    QLineEdit* txtDataPath_ = nullptr;
    QLineEdit* txtUserName_ = nullptr;
    QLineEdit* txtPassWord_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};

} // namespace verda
