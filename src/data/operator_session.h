#pragma once

#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/era_table.h"

#include <cstdint>
#include <string>

namespace verda {

/// The operator's row of SYSDEF as far as this program uses it.
struct OperatorSettings {
    /// DATADIR: the data folder used last.
    std::string dataDir;
    /// SHAREDRIVE: the shared folder the shared data selection showed last
    /// (a "zaltozaimu" folder at the top of a mounted share).
    std::string shareDrive;
    /// RESERVE4; bit 10 (512) set shows dates in the Japanese era.
    std::int32_t reserve4 = 0;
    /// DATAPLACEREC: the data place chosen last (client/server kinds; 0 is
    /// the default place and the value of standalone operation).
    std::int32_t dataPlaceRec = 0;

    bool showsJapaneseEra() const { return (reserve4 & 512) != 0; }
};

/// The signed-on operator's settings in the system database (SYSDEF), the
/// sign-on record, and the era table the operator's dates are shown with.
class OperatorSession {
public:
    OperatorSession(AppContext& context, DatabaseConnections& connections,
                    DbErrorReporter& reporter);

    /// Reads the operator's SYSDEF row (inserting a default row when missing)
    /// and the system common variable "データ破損チェック区".
    bool readOperatorSettings();
    /// Writes the operator's SYSDEF row with the current data folder and the
    /// data place of sysDef() and the last shared folder. Without a current
    /// data folder the stored DATADIR is kept.
    void writeOperatorSettings();
    /// Removes the operator's sign-on record.
    void deleteSignOnRecord();
    /// Loads the era table; the built-in table when the database gives none.
    void readEraTable();

    /// The era table loaded by readEraTable (built-in until then).
    const EraTable& eras() const { return eraTable_; }
    /// The operator's SYSDEF row read by readOperatorSettings.
    const OperatorSettings& sysDef() const { return operatorSettings_; }
    OperatorSettings& sysDef() { return operatorSettings_; }
    /// "データ破損チェック区": 1 runs the data check after failed connections.
    std::int32_t dataCorruptionCheck() const { return dataCorruptionCheck_; }

private:
    AppContext& context_;
    DatabaseConnections& connections_;
    DbErrorReporter& reporter_;

    EraTable eraTable_ = EraTable::builtIn();
    OperatorSettings operatorSettings_;
    std::int32_t dataCorruptionCheck_ = 0;
};

} // namespace verda
