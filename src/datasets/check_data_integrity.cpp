/*
 * Validates a data set's database file and, when the engine reports damage, records it in three
 * places: the context's dataCheckFlag, the data list row found for the folder, and the folder's
 * state file. CheckDataIntegrity chooses between server and local validation and shows the
 * message. MarkDamaged marks the data list and the state file, and it passes over data list
 * failures so that the state file is still written.
 */
#include "datasets/check_data_integrity.h"

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"

#include <exception>

namespace verda {

namespace {

constexpr const char* kDamagedMessage =
    "データ検証の結果、このデータは破損している恐れがあります。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
    "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。";

void MarkDamaged(DatabaseConnections& connections, DatabaseMaintenance& maintenance,
                 DataSetStateFile& stateFile, const std::string& folder) {
    try {
        const DataListPosition position = maintenance.findDataListPosition(folder);
        // A rec of 0 or less means no data list row was found for the folder, so only the state
        // file is marked. A rowNo of 0 is the DATALIST row itself; any other rowNo is a member's
        // CHILD_DATALIST row.
        if (position.rec > 0) {
            TransactionGuard guard(connections.systemTransaction());
            if (position.rowNo == 0) {
                Statement st(connections.systemTransaction(),
                             "UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=:REC");
                st.setInt("REC", position.rec);
                st.execute();
            } else {
                Statement st(connections.systemTransaction(),
                             "UPDATE CHILD_DATALIST SET DATA_STATUS=1 "
                             "WHERE REC=:REC AND ROWNO=:ROWNO");
                st.setInt("REC", position.rec);
                st.setInt("ROWNO", position.rowNo);
                st.execute();
            }
            guard.commit();
        }
    } catch (const std::exception&) {
        // The mark is a courtesy for the data list; the check's answer stands.
    }
    stateFile.setStatus(folder, DataStatus::Damaged, true);
}

} // namespace

bool CheckDataIntegrity(AppContext& context, DatabaseConnections& connections,
                        DatabaseMaintenance& maintenance, DataSetStateFile& stateFile,
                        UserInteraction& ui, const std::string& host, const std::string& folder,
                        bool silent) {
    // Cleared before validating so that a sound result leaves 0 behind; checkFolder reads this
    // flag to tell damage apart from other refusals.
    context.dataCheckFlag = 0;
    const std::string path = JoinPath(folder, connections.dataSetFile());
    const bool network = context.connectionSettings.kind != ConnectionKind::Local && !host.empty();
    const bool sound = network ? maintenance.validateDatabase(0, host, path)
                               : maintenance.validateDatabase(3, std::string(), path);
    if (sound) {
        return true;
    }
    context.dataCheckFlag = 1;
    if (!silent) {
        ui.error(kDamagedMessage);
    }
    MarkDamaged(connections, maintenance, stateFile, folder);
    return false;
}

} // namespace verda
