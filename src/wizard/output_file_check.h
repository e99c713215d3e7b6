#pragma once

#include <optional>
#include <string>

namespace verda {

/// Checks the intermediate file's path (already resolved to a full path)
/// before the summary page: the path must not name a folder, its folder must
/// exist and take new files. Returns the warning that names the path and the
/// cause, else empty.
std::string OutputPlaceProblem(const std::string& path);

/// The client name (KOMONSAKINAME) an existing intermediate file holds;
/// nothing when the file does not exist or holds no client name.
std::optional<std::string> ClientNameInFile(const std::string& path);

/// The same client: the names compare equal once XML escapes are undone.
bool SameClientName(const std::string& inFile, const std::string& current);

/// The question before an existing file of another client is replaced.
std::string ReplaceOtherClientQuestion(const std::string& path, const std::string& fileClient);

} // namespace verda
