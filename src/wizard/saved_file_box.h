#pragma once

#include "wizard/folder_opener.h"

#include <QString>
#include <string>

class QWidget;

namespace verda {

/// The box that says where a file was written: the text, OK and "フォルダを
/// 開く(&O)" (the box named `objectName`). True when the folder was asked for.
bool AskForFolderOfSavedFile(QWidget* parent, const QString& caption, const QString& text,
                             const QString& objectName);

/// The box that says where a file was written: the text, OK and "フォルダを
/// 開く(&O)", which shows the file's folder with `opener` (the desktop's file
/// manager), as the completion box does; an error box says when the folder
/// could not be opened.
void ShowSavedFileBox(QWidget* parent, const QString& caption, const QString& text,
                      const std::string& path, const FolderOpener& opener);

} // namespace verda
