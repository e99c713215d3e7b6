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
class DataServerSettingsDialog : public QDialog {
    Q_OBJECT

public:
    /// serverDir: the data path on the server ("ServerDir" of the
    /// application information), shown read-only.
    DataServerSettingsDialog(LocalSettingsFile& file, ConnectionSettings& settings,
                             std::string serverDir, UserInteraction& ui, QWidget* parent = nullptr);

    QLineEdit* hostNameEdit() const { return hostNameEdit_; }
    QPushButton* browseComputersButton() const { return browseComputersButton_; }
    QComboBox* driveBox() const { return driveBox_; }
    QLineEdit* dataPathEdit() const { return dataPathEdit_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    /// The system folder OK would take: the drive (none for "/") followed
    /// by the data path.
    std::string systemFolder() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void browseComputersClicked();
    void okBtnClick();

    LocalSettingsFile& file_;
    ConnectionSettings& settings_;
    UserInteraction& ui_;
    QLineEdit* hostNameEdit_ = nullptr;
    QPushButton* browseComputersButton_ = nullptr;
    QComboBox* driveBox_ = nullptr;
    QLineEdit* dataPathEdit_ = nullptr;
    QLineEdit* txtUserName_ = nullptr;
    QLineEdit* txtPassWord_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace verda
