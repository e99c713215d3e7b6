#include "selection_ui/selection_modules.h"

#include "selection/process_module_registry.h"
#include "selection_ui/tdata_sentaku_box.h"

namespace verda {

void RegisterSelectionModules(ProcessModuleRegistry& registry, TDM& dm, UserInteraction& ui) {
    registry.RegisterProcessModule<TDataSentakuBox>(
        "QxDataSenkaku", [&dm, &ui] { return std::make_unique<TDataSentakuBox>(dm, ui); });
}

} // namespace verda
