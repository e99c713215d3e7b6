#pragma once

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

} // namespace verda
