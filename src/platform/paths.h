#pragma once

#include <string>
#include <string_view>

namespace verda {

// Paths are UTF-8 texts with the native separator "/". The Windows forms the
// program meets (settings written with "\" or "/", "%s\%s" joins) are turned
// into native paths here and nowhere else.

inline constexpr char kPathSeparator = '/';

/// "folder/name". A separator at the end of folder or the start of name is
/// not doubled. An empty folder gives "/name", the same as the "%s\%s" format
/// it replaces; an empty name gives the folder with a trailing separator.
std::string JoinPath(std::string_view folder, std::string_view name);

/// Turns every "\" and "/" into the native separator and folds runs of them
/// into one (a leading "\\" of a Windows share becomes "/").
std::string ToNativePath(std::string_view path);

/// The folder part without a trailing separator ("/a/b/c.xml" -> "/a/b",
/// "/c.xml" -> "/", "c.xml" -> "").
std::string ParentFolder(std::string_view path);

/// The part after the last separator ("/a/b/c.xml" -> "c.xml", "/a/b/" -> "").
std::string FileNamePart(std::string_view path);

/// Replaces the extension of the last component (from its last ".") with
/// extension, which normally starts with "." (".*", ".txt"); a name without
/// one gets it appended. An empty extension removes the old one.
std::string ChangeExtension(std::string_view path, std::string_view extension);

/// Adds a separator at the end unless there is one.
std::string WithTrailingSeparator(std::string_view path);
/// Removes separators at the end, but never reduces "/" to "".
std::string WithoutTrailingSeparator(std::string_view path);

/// Creates the folder with every missing parent. True when the folder exists
/// afterwards; empty paths and the root are left alone (true for the root).
/// Never throws.
bool CreateFolders(std::string_view path);

bool FileExists(std::string_view path);   ///< a regular file (links followed)
bool FolderExists(std::string_view path); ///< a folder (links followed)

} // namespace verda
