#pragma once

#include "selection/module_launcher.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

class BusyCursor;
class ProcessModuleRegistry;
class UserInteraction;

/// Starts registered processing modules (launchProcessModule) and gives the
/// function to install in the program's ModuleLauncher slot.
class ProcessModuleLauncher {
public:
    ProcessModuleLauncher(const ProcessModuleRegistry& registry, BusyCursor& cursor,
                          UserInteraction& ui)
        : registry_(registry), cursor_(cursor), ui_(ui) {}

    /// Creates the module of programId (ignoring case) and runs it: the
    /// parameter text's lines plus "FormStyle=2" (launch kind 1, modal) or
    /// "FormStyle=0" go to SetParams, then Run(kind == 1). Returns Run's
    /// result; none for an empty id, while the hourglass shows (nothing
    /// done), or when the id is unknown or its object has no IProcessModule
    /// (then after the error box). The hourglass shows during the launch and the
    /// normal cursor is restored also when the module throws (the exception
    /// passes on).
    std::optional<std::int32_t> launchProcessModule(const std::string& programId,
                                                    std::int32_t launchKind,
                                                    const std::string& parameterText);

    /// A slot function calling launchProcessModule on this launcher.
    ModuleLauncher slot();

private:
    const ProcessModuleRegistry& registry_;
    BusyCursor& cursor_;
    UserInteraction& ui_;
};

} // namespace verda
