#pragma once

#include "datasets/data_folder_check.h"

namespace verda {

struct AppContext;
class DatabaseConnections;
class DatabaseMaintenance;
class DataSetSession;
class DataSetSettingsReader;
class DbErrorReporter;
class OperatorSession;
class SharedDataTransfer;
class SystemVariables;
class UserInteraction;

/// The services the data selection's dialogs and their models work with,
/// handed over once by the program that registers the data selection (the
/// wizard's road, from its LinkageSession). Each model takes from it what it
/// uses; the layers below the selection never see it. Every service outlives
/// the dialogs.
struct SelectionServices {
    AppContext& context;
    DatabaseConnections& connections;
    DbErrorReporter& reporter;
    SystemVariables& variables;
    OperatorSession& operatorSession;
    DatabaseMaintenance& maintenance;
    DataSetSettingsReader& settingsReader;
    DataSetSession& dataSets;
    SharedDataTransfer& sharedData;
};

/// The checks of a data folder (its state, whether it may be chosen) over
/// the selection's services, reporting through ui.
inline DataFolderChecks FolderChecksOf(const SelectionServices& services, UserInteraction& ui) {
    return DataFolderChecks(services.context, services.connections, services.maintenance,
                            services.dataSets, ui);
}

} // namespace verda
