#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace verda {

/// The close code of a modal processing module that did its task (the data
/// selection: a data set was chosen; the basic settings: the data set was
/// made). The codes are the modules' own (IProcessModule::run); any other
/// code means the task was not done.
inline constexpr std::int32_t kModuleTaskDone = 1;

/// The program-wide launcher slot: (program id, launch kind, parameter text)
/// -> the module's close code, none when no module ran. Launch kind 1 is
/// modal. The main form installs launchProcessModule here while it exists;
/// callers start modules only through the slot.
using ModuleLauncher = std::function<std::optional<std::int32_t>(
    const std::string& programId, std::int32_t launchKind, const std::string& parameterText)>;

} // namespace verda
