#pragma once

#include <cstdint>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DatabaseMaintenance;
class DataSetStateFile;
class UserInteraction;

/// The data check that start-up installs as the context's DataCheckHook
/// (the services call it only through DatabaseMaintenance::runDataCheck).
///
/// Validates the data set's database file in the folder: on the server in
/// the client/server kinds when a host is named (the loopback address too),
/// else locally. Clears the
/// context's dataCheckFlag first. When the file is found damaged: sets the
/// flag to 1, shows the damage message unless silent, marks the data list
/// row damaged (DATA_STATUS 1 of the DATALIST row, or of the CHILD_DATALIST
/// row for a member) and writes STATUS 10 with the operator into the
/// folder's state file (local kind only); failures of that marking are
/// passed over. True when sound, false when damaged. Damaged means what the
/// engine reports as damage (DatabaseMaintenance::validateDatabase): a data
/// set that could not be validated (shut down, locked, in use, missing, not
/// writable, on a server out of reach) counts as sound and is left as it was.
bool CheckDataIntegrity(AppContext& context, DatabaseConnections& connections,
                        DatabaseMaintenance& maintenance, DataSetStateFile& stateFile,
                        UserInteraction& ui, const std::string& host, const std::string& folder,
                        bool silent);

} // namespace verda
