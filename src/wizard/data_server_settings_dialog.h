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
/// The data path is a folder on the data server, typed whole: from the root
/// for a server whose paths have no drive ("/srv/KorvanZaimu/data"), with
/// its drive for a Windows server ("c:\KorvanZaimu\data"). It shows the
/// configured folder; its list offers that folder and the default folder
/// ("ServerDir" of the application information) below the root and on drive
/// C:. OK without a change of the fields leaves the settings file as it is.
class DataServerSettingsDialog : public QDialog {
    Q_OBJECT

public:
    /// serverDir: the default data path on a server ("ServerDir" of the
    /// application information, e.g. "\KorvanZaimu\data").
    DataServerSettingsDialog(LocalSettingsFile& file, ConnectionSettings& settings,
                             std::string serverDir, UserInteraction& ui, QWidget* parent = nullptr);

    QLineEdit* hostNameEdit() const { return hostNameEdit_; }
    QPushButton* browseComputersButton() const { return browseComputersButton_; }
    /// The data path on the server: typed, or chosen from the list.
    QComboBox* dataPathBox() const { return dataPathBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    /// The system folder OK would take from the data path: a path with a
    /// drive letter lower-cased, as a Windows server's; any other path as
    /// typed, from the root ("/" put in front when it has none).
    std::string systemFolder() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void browseComputersClicked();
    void submit();

    LocalSettingsFile& file_;
    ConnectionSettings& settings_;
    const std::string serverDir_;
    UserInteraction& ui_;
    /// The host and data path as shown, to tell an OK without a change.
    QString shownHost_;
    QString shownPath_;
    QLineEdit* hostNameEdit_ = nullptr;
    QPushButton* browseComputersButton_ = nullptr;
    QComboBox* dataPathBox_ = nullptr;
    QLineEdit* userNameEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace verda
