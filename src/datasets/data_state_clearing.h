#pragma once

#include "data/data_set_state.h"

#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DataSetSettingsReader;
class DataSetStateFile;
class DbErrorReporter;

/// Whether the signed-on operator may clear a data set's state (a "使用中"
/// mark left by a run that ended abnormally, a lock): the state is not 1, and
/// the operator is privileged (DataSetSettingsReader::isPrivilegedOperator)
/// or is the operator the state records, the two codes compared within the
/// group (code modulo group number x 10000).
bool MayClearDataState(const AppContext& context, DataSetSettingsReader& settingsReader,
                       const DataSetState& state);

/// The reason given when the operator may not clear the state: the state box
/// text of the state (DataStateMessage) followed by a line saying who may.
std::string ClearStateRefusal(const AppContext& context, const std::string& folder,
                              const DataSetState& state);

/// Sets a data set's state back to 1 without operator. Local kind: the
/// DATASTS section of the folder's state file (the rest of it kept); server
/// kinds: the lock of its data list row (DATALOCK 0). False when that could
/// not be written; the failure is reported in Japanese.
bool ClearDataState(const AppContext& context, DatabaseConnections& connections,
                    DataSetStateFile& stateFile, DbErrorReporter& reporter,
                    const std::string& folder);

} // namespace verda
