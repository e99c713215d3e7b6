/*
 * Asks the desktop to open a folder; an empty name returns false without asking.
 */
#include "wizard/folder_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace verda {

bool OpenFolderOnDesktop(const QString& folder) {
    return !folder.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace verda
