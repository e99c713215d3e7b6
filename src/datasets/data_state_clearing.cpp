#include "datasets/data_state_clearing.h"

#include "common/ascii_case.h"
#include "data/data_module.h"
#include "data/data_set_state_file.h"
#include "data/report_failures.h"
#include "datasets/data_folder_check.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"

#include <exception>

namespace verda {

namespace {

std::int32_t WithinGroup(std::int32_t code, std::int32_t groupNumber) {
    const std::int32_t groupBase = groupNumber * 10000;
    return groupBase > 0 ? code % groupBase : code;
}

} // namespace

bool MayClearDataState(DataModule& dm, const DataSetState& state) {
    if (state.status == kDataStatusClosed) {
        return false;
    }
    if (dm.settingsReader().isPrivilegedOperator()) {
        return true;
    }
    const AppContext& context = dm.context();
    const std::int32_t group = context.connectionSettings.groupNumber;
    return state.opCode != 0 &&
           WithinGroup(state.opCode, group) == WithinGroup(context.signedOnOperator.code, group);
}

std::string ClearStateRefusal(DataModule& dm, const std::string& folder,
                              const DataSetState& state) {
    return DataStateMessage(state.status, folder, state.opCode,
                            dm.context().connectionSettings.groupNumber, state.operatorName) +
           "\r\rデータの状態をクリアできるのは、データを使用していたオペレータ又は"
           "管理者のオペレータだけです。";
}

bool ClearDataState(DataModule& dm, const std::string& folder) {
    const char* message = "データの状態のクリアに失敗しました。";
    const ConnectionSettings& s = dm.context().connectionSettings;
    if (s.kind == kLocalConnection) {
        DataSetStateFile stateFile(dm);
        try {
            DataSetState rec = stateFile.ReadFile(folder);
            rec.status = kDataStatusClosed;
            rec.opCode = 0;
            rec.operatorName.clear();
            stateFile.WriteIniFile(folder, rec, DataSetStateFile::Section::DataSts);
            return true;
        } catch (const std::exception& e) {
            dm.errors().showErrorDetail(message, e.what());
            return false;
        }
    }
    const std::string upper = AsciiUpper(ToNativePath(folder));
    const std::string marker = std::string(1, kPathSeparator) + "DATA" + kPathSeparator;
    const char* table = upper.find(marker) != std::string::npos ? "DATALIST" : "DATALIST_EX";
    Transaction& tr = dm.connections().systemTransaction();
    return ReportFailures(dm.errors(), "TDataSentakuBox.ClearDataState", message, false, [&] {
        TransactionGuard guard(tr);
        // The table name is one of two constants; the folder is a parameter.
        Statement st(tr, std::string("UPDATE ") + table +
                             " SET DATALOCK=0 WHERE (UPPER(PASNAME)=:PASNAME) AND "
                             "(GROUPID=:GROUPID)");
        st.setText("PASNAME", AsciiUpper(folder));
        st.setInt("GROUPID", s.groupNumber);
        st.execute();
        guard.commit();
        return true;
    });
}

} // namespace verda
