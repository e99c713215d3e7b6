#pragma once

#include <string>
#include <string_view>

namespace verda {

/// Whether a folder's path can pass through the accounting system's files.
///
/// The accounting system keeps paths (the data list's PASNAME, the
/// operator's last folders, the server's file operations) in its databases'
/// character set SJIS_0208, JIS X 0208, and its settings files in Shift-JIS.
/// A path with another character is written as bytes the engine cannot read
/// (UPPER(PASNAME) fails for every data set of the list) or comes back as
/// another path. Such a folder is refused where the program first meets it,
/// with the text these functions give.
///
/// Each returns the text to show, naming the folder (as `role`, e.g.
/// "データフォルダ", and its path) and the first character it cannot keep
/// with its code point; empty when the folder may be used.

/// A folder whose path reaches the databases: every character must be one of
/// JIS X 0208 (IsSjis0208Character).
std::string DatabaseFolderProblem(std::string_view role, std::string_view folder);

/// A folder whose path is only written into Shift-JIS files (the local
/// settings): every character must come back from Shift-JIS as itself
/// (IsSjisRoundTrip).
std::string SettingsFolderProblem(std::string_view role, std::string_view folder);

/// A folder the data list holds already (registered by the accounting
/// system) whose path the databases cannot read: while it is there, every
/// comparison of the list's folders (UPPER(PASNAME)) fails, whichever data
/// set is opened. The text names it and says so; empty when the path can be
/// read.
std::string RegisteredFolderProblem(std::string_view folder);

} // namespace verda
