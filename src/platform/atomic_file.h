#pragma once

#include <filesystem>
#include <string_view>

namespace verda {

/// Replaces the file with the given bytes so that a crash at any moment leaves
/// either the old file or the new one: the bytes go to a temporary file in the
/// same folder, which is synced and renamed over the target, and the folder is
/// synced. An existing file keeps its permission bits; a new one gets 0666
/// less the umask. Throws std::system_error on failure (the temporary file is
/// removed, the target is untouched).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace verda
