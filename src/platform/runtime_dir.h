#pragma once

#include <filesystem>

namespace verda {

/// The folder of this user's runtime objects (named mutex lock files, host
/// window endpoints): VERDA_RUNTIME_DIR when set and not empty, else
/// $XDG_RUNTIME_DIR/verda, else /tmp/verda-<uid>. Created with mode 0700
/// when missing. Throws std::runtime_error when it cannot be created, is not
/// a real folder (a link is refused), or the default folder belongs to
/// another user.
std::filesystem::path RuntimeDir();

} // namespace verda
