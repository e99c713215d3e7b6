/*
 * Shows a modal box whose extra button asks to see the folder of a written file. ShowSavedFileBox
 * then opens that folder through the given opener, or warns when it cannot.
 */
#include "wizard/saved_file_box.h"

#include "controls/display_text.h"
#include "controls/japanese_font.h"
#include "wizard/wizard_completion.h"

#include <QMessageBox>
#include <QPushButton>

namespace verda {

bool AskForFolderOfSavedFile(QWidget* parent, const QString& caption, const QString& text,
                             const QString& objectName) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::NoButton, parent);
    box.setObjectName(objectName);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setFont(PGothicFont(12));
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    QPushButton* openFolder =
        box.addButton(QStringLiteral("フォルダを開く(&O)"), QMessageBox::ActionRole);
    openFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    box.setDefaultButton(ok);
    // Esc and closing the window count as OK, so only a click on the folder button returns true.
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == openFolder;
}

void ShowSavedFileBox(QWidget* parent, const QString& caption, const QString& text,
                      const std::string& path, const FolderOpener& opener) {
    if (!AskForFolderOfSavedFile(parent, caption, text, QStringLiteral("SavedFileBox"))) {
        return;
    }
    const std::string folder = FolderOfFile(path);
    // An empty opener is handled like a failed open: both lead to the warning that names the
    // folder.
    if (!opener || !opener(QString::fromStdString(folder))) {
        QMessageBox::warning(parent, caption, ToDisplayText(FolderNotOpenedText(folder)));
    }
}

} // namespace verda
