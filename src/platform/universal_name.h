#pragma once

#include <string>
#include <string_view>

namespace verda {

/// The universal name of a path: for a path on a network file system (CIFS/
/// SMB or NFS mount) the share form "//server/share/rest" (NFS: the export
/// path after the server, "//server/export/rest"), otherwise the path itself.
/// This is what tells a folder on a network drive from a local one.
std::string UniversalName(std::string_view path);

/// UniversalName against the given /proc/self/mountinfo text.
std::string UniversalNameWithMounts(std::string_view path, std::string_view mountInfo);

} // namespace verda
