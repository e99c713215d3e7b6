#pragma once

#include "data/app_context.h"
#include "data/data_set_settings.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/system_variables.h"

#include <string>
#include <string_view>

namespace verda {

/// Reads the open data set's settings into the current data set, checks the
/// operator's rights on it and reads its data version.
class DataSetSettingsReader {
public:
    DataSetSettingsReader(AppContext& context, DatabaseConnections& connections,
                          SystemVariables& variables, DbErrorReporter& reporter);

    /// Fills the current data set's basic settings from the connected data
    /// set (ACCDEF1, system accounts, data-set variables, counts, newest
    /// version).
    bool readDataSetSettings();
    /// Whether the signed-on operator may use the open data set.
    bool operatorMayUseDataSet();
    /// The rights-check switch (SYSTEMINI record 20) is 1, the operator
    /// belongs to the office, or has authority level 9.
    bool isPrivilegedOperator();
    /// "major.minor1.minor2" of ACCVERSION row REC=1; "0.0.0" without one or
    /// on error. Commits an active data-set transaction first.
    std::string readDataVersion();

private:
    void readBasicSettings(DataSetSettings& settings);
    void readSystemAccounts(DataSetSettings& settings);
    void readDataSetVariables(DataSetSettings& settings);
    void readDepartmentCount(DataSetSettings& settings);
    void readNewestVersion(DataSetSettings& settings);

    AppContext& context_;
    DatabaseConnections& connections_;
    SystemVariables& variables_;
    DbErrorReporter& reporter_;
};

class Statement;

/// A text of ACCDEF1 (the data set's name, the client's name and its
/// reading, ...). They go into the intermediate file, the state file and the
/// data list; a byte without a code page 932 meaning can go into none of
/// them and is not replaced behind the person's back: throws DataSetError
/// naming the column in Japanese, with the text as far as it reads.
std::string Accdef1Text(const Statement& st, std::string_view column);

} // namespace verda
