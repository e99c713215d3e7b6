#include "wizard/data_server_settings_dialog.h"

#include "common/user_interaction.h"
#include "controls/japanese_font.h"
#include "data/connection_settings.h"
#include "data/local_settings_file.h"
#include "platform/known_folders.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <exception>

namespace verda {

namespace {

constexpr int kFontPixels = 12;
/// The drive entry of a data server whose paths have no drive letter.
constexpr const char* kNoDrive = "/";

/// The computers this one knows by name: its own and those of /etc/hosts.
QStringList KnownComputers() {
    QStringList names{QString::fromStdString(ComputerName())};
    QFile hosts(QStringLiteral("/etc/hosts"));
    if (hosts.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QRegularExpression blanks(QStringLiteral("\\s+"));
        while (!hosts.atEnd()) {
            const QString line =
                QString::fromUtf8(hosts.readLine()).section(QLatin1Char('#'), 0, 0);
            const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
            for (int i = 1; i < fields.size(); ++i) {
                if (!names.contains(fields[i])) {
                    names.append(fields[i]);
                }
            }
        }
    }
    return names;
}

} // namespace

DataServerSettingsDialog::DataServerSettingsDialog(LocalSettingsFile& file,
                                                   ConnectionSettings& settings,
                                                   std::string serverDir, UserInteraction& ui,
                                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      file_(file), settings_(settings), ui_(ui) {
    setObjectName(QStringLiteral("AppIniCreateBox"));
    setWindowTitle(QStringLiteral("データサーバーの設定"));
    setFont(PGothicFont(kFontPixels));
    setFixedSize(506, 233);

    auto* header1 =
        new QLabel(QStringLiteral("データサーバーを利用するための設定をおこないます。"), this);
    header1->setGeometry(16, 12, 470, 16);
    auto* header2 = new QLabel(QStringLiteral("データサーバーの情報を入力して下さい。"), this);
    header2->setGeometry(16, 30, 470, 16);

    auto* group = new QGroupBox(QStringLiteral("データサーバー"), this);
    group->setGeometry(16, 56, 474, 116);
    auto* hostLabel = new QLabel(QStringLiteral("コンピュータ名:"), group);
    hostLabel->setGeometry(16, 28, 100, 21);
    hostNameEdit_ = new QLineEdit(group);
    hostNameEdit_->setObjectName(QStringLiteral("txtHostName"));
    hostNameEdit_->setGeometry(116, 28, 260, 21);
    hostNameEdit_->setToolTip(
        QStringLiteral("接続先のコンピューター名またはIPアドレスを入力して下さい。"));
    browseComputersButton_ = new QPushButton(QStringLiteral("参照"), group);
    browseComputersButton_->setObjectName(QStringLiteral("btnCompShow"));
    browseComputersButton_->setGeometry(384, 27, 75, 23);
    browseComputersButton_->setToolTip(
        QStringLiteral("ネットワークに接続されているコンピュータを表示します。"));
    connect(browseComputersButton_, &QPushButton::clicked, this,
            &DataServerSettingsDialog::browseComputersClicked);

    auto* pathLabel = new QLabel(QStringLiteral("データの場所:"), group);
    pathLabel->setGeometry(16, 64, 100, 21);
    driveBox_ = new QComboBox(group);
    driveBox_->setObjectName(QStringLiteral("cmbDrive"));
    driveBox_->setGeometry(116, 64, 56, 21);
    driveBox_->addItem(QString::fromLatin1(kNoDrive));
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        driveBox_->addItem(QString(QLatin1Char(letter)) + QLatin1Char(':'));
    }
    dataPathEdit_ = new QLineEdit(QString::fromStdString(serverDir), group);
    dataPathEdit_->setObjectName(QStringLiteral("txtDataPath"));
    dataPathEdit_->setGeometry(180, 64, 279, 21);
    dataPathEdit_->setReadOnly(true);
    dataPathEdit_->setToolTip(QStringLiteral("データパス名を入力して下さい。"));

    // The database account is kept in the file but not offered for editing.
    txtUserName_ = new QLineEdit(group);
    txtUserName_->hide();
    txtUserName_->setEnabled(false);
    txtPassWord_ = new QLineEdit(group);
    txtPassWord_->setEchoMode(QLineEdit::Password);
    txtPassWord_->hide();
    txtPassWord_->setEnabled(false);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setGeometry(326, 190, 77, 25);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton_->setGeometry(413, 190, 77, 25);
    connect(okButton_, &QPushButton::clicked, this, &DataServerSettingsDialog::okBtnClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void DataServerSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    try {
        file_.readSettings(kServerConnection);
    } catch (const std::exception& error) {
        ui_.error(error.what());
    }
    hostNameEdit_->setText(QString::fromStdString(settings_.host));
    const QString folder = QString::fromStdString(settings_.systemFolder);
    int index = driveBox_->findText(folder.left(2).toUpper());
    if (folder.startsWith(QLatin1Char('/'))) {
        index = 0;
    } else if (index <= 0) {
        index = driveBox_->findText(QStringLiteral("C:"));
    }
    driveBox_->setCurrentIndex(index);
    txtUserName_->setText(QString::fromStdString(settings_.user));
    txtPassWord_->setText(QString::fromStdString(settings_.password));
}

std::string DataServerSettingsDialog::systemFolder() const {
    const QString drive = driveBox_->currentText();
    const QString path = dataPathEdit_->text();
    if (drive == QLatin1String(kNoDrive)) {
        return path.startsWith(QLatin1Char('/')) ? path.toStdString()
                                                 : (QLatin1Char('/') + path).toStdString();
    }
    return (drive + path).toLower().toStdString();
}

void DataServerSettingsDialog::browseComputersClicked() {
    bool chosen = false;
    const QString name = QInputDialog::getItem(
        this, QStringLiteral("コンピュータの参照"),
        QStringLiteral("サーバーのコンピュータを選択して下さい。サーバーのコンピュータがリストに"
                       "無い場合は、[ｷｬﾝｾﾙ]を押してコンピュータ名を入力して下さい。"),
        KnownComputers(), 0, false, &chosen);
    if (chosen && !name.isEmpty()) {
        hostNameEdit_->setText(name);
    }
}

void DataServerSettingsDialog::okBtnClick() {
    std::string message;
    try {
        message = file_.acceptServerDialog(hostNameEdit_->text().toStdString(), systemFolder(),
                                           txtUserName_->text().toStdString(),
                                           txtPassWord_->text().toStdString());
    } catch (const std::exception& error) {
        message = error.what();
    }
    if (!message.empty()) {
        ui_.ask({MessageKind::Error, message, Buttons::Yes, {}, Answer::Yes});
        return;
    }
    accept();
}

} // namespace verda
