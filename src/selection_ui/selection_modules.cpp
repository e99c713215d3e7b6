#include "selection_ui/selection_modules.h"

#include "selection/process_module_registry.h"
#include "selection_ui/data_selection_dialog.h"

namespace verda {

void RegisterSelectionModules(ProcessModuleRegistry& registry, const SelectionServices& services,
                              UserInteraction& ui, const ModuleLauncher& launcherSlot) {
    registry.registerProcessModule<DataSelectionDialog>(
        "QxDataSenkaku", [&services, &ui, &launcherSlot] {
            auto box = std::make_unique<DataSelectionDialog>(services, ui);
            box->model().setModuleLauncher(
                [&launcherSlot](const std::string& programId, std::int32_t launchKind,
                                const std::string& parameterText) -> std::int32_t {
                    return launcherSlot ? launcherSlot(programId, launchKind, parameterText) : -1;
                });
            return box;
        });
}

} // namespace verda
