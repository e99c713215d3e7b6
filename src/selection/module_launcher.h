#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace verda {

/// The program-wide launcher slot: (program id, launch kind, parameter text)
/// -> the module's result, -1 when nothing ran. Launch kind 1 is modal. The
/// main form installs launchProcessModule here while it exists; callers start
/// modules only through the slot.
using ModuleLauncher = std::function<std::int32_t(
    const std::string& programId, std::int32_t launchKind, const std::string& parameterText)>;

} // namespace verda
