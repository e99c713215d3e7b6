#pragma once

#include "selection/module_launcher.h"

namespace verda {

class ProcessModuleRegistry;
struct SelectionServices;
class UserInteraction;

/// Registers the data selection dialog as "QxDataSenkaku". The dialogs it
/// creates work on dm and talk through ui and start other modules (the new
/// data procedure's "QxKihonWiz") through the program's launcher slot, which
/// the caller fills once its launcher exists and empties before it goes
/// (an empty slot launches nothing and gives -1). dm, ui and the slot
/// outlive the registry.
void RegisterSelectionModules(ProcessModuleRegistry& registry, const SelectionServices& services,
                              UserInteraction& ui, const ModuleLauncher& launcherSlot);

} // namespace verda
