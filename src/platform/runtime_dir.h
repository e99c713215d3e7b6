#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace verda {

/// The runtime folder cannot be used; what() is the Japanese message that
/// names the folder and the cause and ends the program.
class RuntimeDirError : public std::runtime_error {
public:
    explicit RuntimeDirError(const std::string& message) : std::runtime_error(message) {}
};

/// The folder of this user's runtime objects (named mutex lock files, host
/// window endpoints): VERDA_RUNTIME_DIR when set and not empty, else
/// $XDG_RUNTIME_DIR/verda, else /tmp/verda-<uid>. Created with mode 0700
/// when missing. Throws RuntimeDirError when it cannot be created, is not
/// a real folder (a link is refused), or the default folder belongs to
/// another user.
std::filesystem::path RuntimeDir();

} // namespace verda
