/*
 * Decides whether the signed-on operator may clear a data set's usage mark or lock, builds the
 * refusal text when not, and performs the clearing. Clearing takes one of two paths by connection
 * kind: a local data set gets its state-file DATASTS section rewritten, while a server data set
 * gets DATALOCK reset on its data list row inside a committed system transaction. The two checks
 * are meant to be called before ClearDataState, which does not check rights itself.
 */
#include "datasets/data_state_clearing.h"

#include "common/ascii_case.h"
#include "data/app_context.h"
#include "data/data_set_settings_reader.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "datasets/data_folder_check.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"

#include <exception>

namespace verda {

namespace {

// Reduces a code to its part within the group so operator codes compare per group; with group 1
// the base is 10000, so 10023 and 23 both give 23, while a group of 0 or below compares the codes
// whole.
std::int32_t WithinGroup(std::int32_t code, std::int32_t groupNumber) {
    const std::int32_t groupBase = groupNumber * 10000;
    return groupBase > 0 ? code % groupBase : code;
}

} // namespace

bool MayClearDataState(const AppContext& context, DataSetSettingsReader& settingsReader,
                       const DataSetState& state) {
    // A Closed data set has nothing to clear, so even a privileged operator is refused.
    if (state.status == DataStatus::Closed) {
        return false;
    }
    if (settingsReader.isPrivilegedOperator()) {
        return true;
    }
    const std::int32_t group = context.connectionSettings.groupNumber;
    // A state with no recorded operator (code 0) can be cleared only by a privileged operator,
    // since a zero code would otherwise match an operator whose code reduces to 0.
    return state.opCode != 0 &&
           WithinGroup(state.opCode, group) == WithinGroup(context.signedOnOperator.code, group);
}

std::string ClearStateRefusal(const AppContext& context, const std::string& folder,
                              const DataSetState& state) {
    return DataStateMessage(state.status, folder, state.opCode,
                            context.connectionSettings.groupNumber, state.operatorName,
                            context.clearsStateByOption) +
           "\r\rデータの状態をクリアできるのは、データを使用していたオペレータ又は"
           "管理者のオペレータだけです。";
}

bool ClearDataState(const AppContext& context, DatabaseConnections& connections,
                    DataSetStateFile& stateFile, DbErrorReporter& reporter,
                    const std::string& folder) {
    const char* message = "データの状態のクリアに失敗しました。";
    const ConnectionSettings& s = context.connectionSettings;
    // Local kind rewrites only the DATASTS section, so the shared marks and facts in the file's
    // other sections stay as read.
    if (s.kind == ConnectionKind::Local) {
        try {
            DataSetState rec = stateFile.readFile(folder);
            rec.status = DataStatus::Closed;
            rec.opCode = 0;
            rec.operatorName.clear();
            stateFile.writeFile(folder, rec, DataSetStateFile::Section::DataSts);
            return true;
        } catch (const std::exception& e) {
            reporter.showErrorDetail(message, e.what());
            return false;
        }
    }
    // Uppercasing the native path makes the marker match any ASCII letter case; a folder with a
    // "data" component in the middle picks DATALIST, but one ending in "data" with no separator
    // after it picks DATALIST_EX.
    const std::string upper = AsciiUpper(ToNativePath(folder));
    const std::string marker = std::string(1, kPathSeparator) + "DATA" + kPathSeparator;
    const char* table = upper.find(marker) != std::string::npos ? "DATALIST" : "DATALIST_EX";
    Transaction& tr = connections.systemTransaction();
    return ReportFailures(reporter, error_log_tag::kStateClearing, message, false, [&] {
        TransactionGuard guard(tr);
        // The table name is one of two constants; the folder is a parameter.
        Statement st(tr, std::string("UPDATE ") + table +
                             " SET DATALOCK=0 WHERE (UPPER(PASNAME)=:PASNAME) AND "
                             "(GROUPID=:GROUPID)");
        // Both sides are uppercased, so the row is found whatever case PASNAME was stored in.
        st.setText("PASNAME", AsciiUpper(folder));
        st.setInt("GROUPID", s.groupNumber);
        st.execute();
        // The commit is reached only when the update returns without throwing.
        guard.commit();
        return true;
    });
}

} // namespace verda
