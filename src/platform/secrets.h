#pragma once

#include <string>

namespace verda {

/// Overwrites the text's characters with zeros (in a way the compiler keeps)
/// and empties it, so that a password does not linger in memory.
void ClearSecret(std::string& text);

/// Marks the process as not dumpable: no core dump is written and other
/// processes of the user cannot read its memory. Called at start by programs
/// that hold passwords. False when the system refuses.
bool ProtectProcessMemory();

/// True when the process is marked as not dumpable.
bool ProcessMemoryProtected();

} // namespace verda
