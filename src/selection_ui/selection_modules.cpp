#include "selection_ui/selection_modules.h"

#include "selection/process_module_registry.h"
#include "selection_ui/data_selection_dialog.h"

namespace verda {

void RegisterSelectionModules(ProcessModuleRegistry& registry, DataModule& dm,
                              UserInteraction& ui) {
    registry.RegisterProcessModule<DataSelectionDialog>(
        "QxDataSenkaku", [&dm, &ui] { return std::make_unique<DataSelectionDialog>(dm, ui); });
}

} // namespace verda
