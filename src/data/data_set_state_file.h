#pragma once

#include "data/data_set_state.h"

#include <cstdint>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DbErrorReporter;
class SystemVariables;

/// The product version named by a data version, as the state file's VERSION2
/// and the data list's version column show it: "Ver.<major>.<minor1>".
std::string ProductVersionText(std::int32_t major, std::int32_t minor1);

/// Reads and writes the state file of a data folder ("ztacc.ini": sections
/// DATASTS and DATAINFO) and reads the facts it records from a data set's
/// database. The file is kept only in the local connection kind; the server
/// kinds keep the same facts in the system database. A folder's state as the
/// data selection sees it (which may open and close the data set to have its
/// file written) is DataSetSession::readState.
class DataSetStateFile {
public:
    /// Which part of the state file a write replaces.
    enum class Section { All, DataSts, DataInfo };

    /// The context gives the connection settings and the signed-on operator;
    /// connections, variables and reporter serve the reads of the facts.
    DataSetStateFile(const AppContext& context, DatabaseConnections& connections,
                     SystemVariables& variables, DbErrorReporter& reporter)
        : context_(context), connections_(connections), variables_(variables), reporter_(reporter) {
    }

    /// A fresh record: STATUS 1, SHARE_STATUS 1, everything else empty or 0.
    static DataSetState clear();

    /// Copies into rec what only the state file knows and the program cannot
    /// read from the data set: the shared state (SHARE_STATUS, SHARE_OPCODE,
    /// SHARE_OPERATOR) and the journal counts (SIWAKE, TOTALSIWAKE) that the
    /// accounting system keeps there.
    static void keepFileOnlyFacts(const DataSetState& file, DataSetState& rec);

    /// Path of the state file of a folder.
    std::string iniPath(const std::string& folder) const;

    /// Fills the DATAINFO facts of the record from the data-set database,
    /// connecting it for the read when it is not connected (and dropping
    /// that connection again). Reports failures with the tag
    /// "TDataInfomation.GetDataInfoRec" and returns false; with report off
    /// a failure only gives false (a data set that cannot be read, as when
    /// its file is damaged).
    bool readDataSetFacts(const std::string& folder, DataSetState& rec, bool report = true);

    /// Reads the state file alone (no database access); the fresh record when
    /// the file is missing or unreadable.
    DataSetState readFile(const std::string& folder) const;

    /// Replaces the section(s) of the state file with the record; a line
    /// break in a text (a name typed with one) is stored as a space. Throws
    /// IniFileError when the file cannot be written.
    void writeFile(const std::string& folder, const DataSetState& rec,
                   Section section = Section::All) const;

    /// Sets STATUS of the folder's state file, with the signed-on operator
    /// when withOperator is set (OPCODE and OPERATOR removed otherwise).
    /// Local kind only; failures are passed over.
    void setStatus(const std::string& folder, DataStatus status, bool withOperator);

private:
    const AppContext& context_;
    DatabaseConnections& connections_;
    SystemVariables& variables_;
    DbErrorReporter& reporter_;
};

} // namespace verda
