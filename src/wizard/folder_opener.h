#pragma once

#include <QString>
#include <functional>

namespace verda {

/// Shows a folder in the desktop's file manager; true when the desktop took
/// the request.
using FolderOpener = std::function<bool(const QString& folder)>;

/// The desktop's own handler for the folder (a file URL, no shell between).
bool OpenFolderOnDesktop(const QString& folder);

} // namespace verda
