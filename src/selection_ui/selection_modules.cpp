/*
 * Registers a factory for the data selection dialog under QxDataSenkaku; the dialogs it creates
 * start other modules through the caller's launcher slot.
 */
#include "selection_ui/selection_modules.h"

#include "selection/process_module_registry.h"
#include "selection_ui/data_selection_dialog.h"

#include <optional>

namespace verda {

void RegisterSelectionModules(ProcessModuleRegistry& registry, const SelectionServices& services,
                              UserInteraction& ui, const ModuleLauncher& launcherSlot) {
    // The factory and the launcher keep references to services, ui and the slot. The slot is read
    // at each launch, so a slot filled later is used, and an empty slot gives nullopt.
    registry.registerProcessModule<DataSelectionDialog>(
        "QxDataSenkaku", [&services, &ui, &launcherSlot] {
            auto box = std::make_unique<DataSelectionDialog>(services, ui);
            box->model().choice().setModuleLauncher(
                [&launcherSlot](const std::string& programId, std::int32_t launchKind,
                                const std::string& parameterText) -> std::optional<std::int32_t> {
                    if (!launcherSlot) {
                        return std::nullopt;
                    }
                    return launcherSlot(programId, launchKind, parameterText);
                });
            return box;
        });
}

} // namespace verda
