#pragma once

#include <string>
#include <vector>

namespace verda::demo {

/// The installation files a program expects beside itself: the progress
/// animation of the windowed programs and the database account.
inline constexpr const char* kProgramCompanions[] = {"progress.gif", "DbAccount.ini"};

/// The companion that holds a password.
inline constexpr const char* kAccountCompanion = "DbAccount.ini";

/// Copies each program into programFolder, replacing an older copy, together
/// with the companion files found beside it (a program without them, such as
/// verda-export, is copied alone); the account's copy is readable by its
/// owner only (0600). Throws std::filesystem::filesystem_error when a program
/// is missing or cannot be copied, FileError when the account cannot be
/// written.
void InstallPrograms(const std::string& programFolder, const std::vector<std::string>& programs);

} // namespace verda::demo
