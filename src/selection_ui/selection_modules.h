#pragma once

namespace verda {

class ProcessModuleRegistry;
class DataModule;
class UserInteraction;

/// Registers the data selection dialog as "QxDataSenkaku". The dialogs it
/// creates work on dm and talk through ui; both outlive the registry.
void RegisterSelectionModules(ProcessModuleRegistry& registry, DataModule& dm, UserInteraction& ui);

} // namespace verda
