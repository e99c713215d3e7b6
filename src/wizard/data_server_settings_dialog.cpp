/*
 * A dialog that sets where the data server is: a host name and a data folder on it, with the
 * database account carried along in hidden fields. On show it rereads the server settings from the
 * local settings file and fills the host field and a folder list; the host can also be picked from
 * the names this computer knows. On OK it leaves the file alone when neither field changed.
 * Otherwise it normalizes the folder and hands host, folder and account to the settings file,
 * which returns a message to show or an empty one on success.
 */
#include "wizard/data_server_settings_dialog.h"

#include "common/user_interaction.h"
#include "controls/japanese_font.h"
#include "data/connection_settings.h"
#include "data/local_settings_file.h"
#include "platform/known_folders.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace verda {

namespace {

constexpr int kFontPixels = 12;

/// A path that begins with a drive letter: one on a Windows data server.
bool HasDriveLetter(const QString& path) {
    // At least two characters, a colon second and an ASCII letter first: "c:\data" qualifies,
    // while "/data" and a non-ASCII letter before a colon do not.
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
           path[0].unicode() < 0x80;
}

/// The text without the ASCII blanks and tabs typed around it.
QString WithoutOuterBlanks(const QString& text) {
    // Unlike QString::trimmed, this removes only spaces and tabs, so other whitespace is kept. "
    // \tdata " becomes "data".
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < last && blank(text[first])) {
        ++first;
    }
    while (last > first && blank(text[last - 1])) {
        --last;
    }
    return text.mid(first, last - first);
}

/// The computers this one knows by name: its own and those of /etc/hosts.
QStringList KnownComputers() {
    // The computer's own name comes first and is always offered, even when /etc/hosts cannot be
    // read.
    QStringList names{QString::fromStdString(ComputerName())};
    QFile hosts(QStringLiteral("/etc/hosts"));
    if (hosts.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QRegularExpression blanks(QStringLiteral("\\s+"));
        while (!hosts.atEnd()) {
            // Text after # is dropped as a comment. The first field is the address, so only the
            // fields from index 1 on are taken as names.
            const QString line =
                QString::fromUtf8(hosts.readLine()).section(QLatin1Char('#'), 0, 0);
            const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
            for (int i = 1; i < fields.size(); ++i) {
                // A name already listed is skipped, so the list keeps the order in which names
                // were first seen.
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
      file_(file), settings_(settings), serverDir_(std::move(serverDir)), ui_(ui) {
    setObjectName(QStringLiteral("AppIniCreateBox"));
    setWindowTitle(QStringLiteral("データサーバーの設定"));
    setFont(PGothicFont(kFontPixels));
    // Fixed size, with every child below placed at absolute coordinates.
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
    // One box for the whole path on the server, where a Windows data server
    // had a drive list and a path field: the drive, if any, is typed with it.
    dataPathBox_ = new QComboBox(group);
    dataPathBox_->setObjectName(QStringLiteral("txtDataPath"));
    dataPathBox_->setGeometry(116, 64, 343, 21);
    dataPathBox_->setEditable(true);
    // NoInsert keeps typed paths out of the list; only the current text carries them to
    // systemFolder.
    dataPathBox_->setInsertPolicy(QComboBox::NoInsert);
    dataPathBox_->setToolTip(QStringLiteral("データパス名を入力して下さい。"));
    pathLabel->setBuddy(dataPathBox_);

    // The database account is kept in the file but not offered for editing.
    userNameEdit_ = new QLineEdit(group);
    // The hidden, disabled fields still hold the account filled in showEvent, so submit passes it
    // back unchanged.
    userNameEdit_->hide();
    userNameEdit_->setEnabled(false);
    passwordEdit_ = new QLineEdit(group);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    passwordEdit_->hide();
    passwordEdit_->setEnabled(false);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setGeometry(326, 190, 77, 25);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton_->setGeometry(413, 190, 77, 25);
    connect(okButton_, &QPushButton::clicked, this, &DataServerSettingsDialog::submit);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void DataServerSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    try {
        // A read failure is shown but does not stop the dialog; the fields are then filled from
        // settings_ as it stands.
        file_.readSettings(ConnectionKind::Server);
    } catch (const std::exception& error) {
        ui_.error(error.what());
    }
    hostNameEdit_->setText(QString::fromStdString(settings_.host));
    const QString folder = QString::fromStdString(settings_.systemFolder);
    // The list: the configured folder, then the default folder below the
    // root and on drive C:.
    QStringList choices;
    if (!folder.isEmpty()) {
        choices.append(folder);
    }
    // serverDir_ is turned into forward slashes with no leading slash, so both choices below are
    // built from the same relative path.
    QString defaultDir = QString::fromStdString(serverDir_);
    defaultDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (defaultDir.startsWith(QLatin1Char('/'))) {
        defaultDir.remove(0, 1);
    }
    if (!defaultDir.isEmpty()) {
        const QString belowRoot = QStringLiteral("/") + defaultDir;
        // replace changes defaultDir in place, after belowRoot was already built. For example,
        // serverDir "\app\data" gives "/app/data" and "C:\app\data".
        const QString onDriveC =
            QStringLiteral("C:\\") + defaultDir.replace(QLatin1Char('/'), QLatin1Char('\\'));
        for (const QString& choice : {belowRoot, onDriveC}) {
            if (!choices.contains(choice)) {
                choices.append(choice);
            }
        }
    }
    dataPathBox_->clear();
    dataPathBox_->addItems(choices);
    // Shows the configured folder, even when it is empty, instead of the first choice in the list.
    dataPathBox_->setCurrentText(folder);
    // The list shows each folder whole, however long: a path cut in the
    // middle hides the part that tells two folders apart.
    int widest = dataPathBox_->width();
    for (const QString& choice : choices) {
        // Each entry's text width plus four frame widths and a fixed 24 pixels; the popup is never
        // narrower than the box itself.
        widest = std::max(widest, dataPathBox_->view()->fontMetrics().horizontalAdvance(choice) +
                                      4 * dataPathBox_->view()->frameWidth() + 24);
    }
    dataPathBox_->view()->setTextElideMode(Qt::ElideNone);
    dataPathBox_->view()->setMinimumWidth(widest);
    // The values as shown are kept so that submit can tell whether anything was edited.
    shownHost_ = hostNameEdit_->text();
    shownPath_ = dataPathBox_->currentText();
    userNameEdit_->setText(QString::fromStdString(settings_.user));
    passwordEdit_->setText(QString::fromStdString(settings_.password));
}

std::string DataServerSettingsDialog::systemFolder() const {
    const QString path = WithoutOuterBlanks(dataPathBox_->currentText());
    if (path.isEmpty()) {
        return {};
    }
    if (HasDriveLetter(path)) {
        return path.toLower().toStdString();
    }
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))) {
        return path.toStdString();
    }
    return (QLatin1Char('/') + path).toStdString();
}

void DataServerSettingsDialog::browseComputersClicked() {
    bool chosen = false;
    const QString name = QInputDialog::getItem(
        this, QStringLiteral("コンピュータの参照"),
        QStringLiteral("サーバーのコンピュータを選択して下さい。サーバーのコンピュータがリストに"
                       "無い場合は、[ｷｬﾝｾﾙ]を押してコンピュータ名を入力して下さい。"),
        KnownComputers(), 0, false, &chosen);
    // Cancel or an empty choice leaves the host field as typed, so a name missing from the list
    // can still be entered by hand.
    if (chosen && !name.isEmpty()) {
        hostNameEdit_->setText(name);
    }
}

void DataServerSettingsDialog::submit() {
    // Nothing changed: the file stays as the accounting system (or the
    // person) wrote it, with the letter case and separators it has.
    if (hostNameEdit_->text() == shownHost_ && dataPathBox_->currentText() == shownPath_) {
        accept();
        return;
    }
    std::string message;
    try {
        // A returned message and a thrown exception's text both end up in message, so a refusal
        // and a failure are shown the same way.
        message = file_.acceptServerDialog(hostNameEdit_->text().toStdString(), systemFolder(),
                                           userNameEdit_->text().toStdString(),
                                           passwordEdit_->text().toStdString());
    } catch (const std::exception& error) {
        message = error.what();
    }
    if (!message.empty()) {
        // On any message the dialog stays open so the entry can be corrected; only an empty
        // message reaches accept.
        ui_.ask({MessageKind::Error, message, Buttons::Yes, {}, Answer::Yes});
        return;
    }
    accept();
}

} // namespace verda
