#include "datasets/shared_data.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/data_folder_parts.h"
#include "data/data_module.h"
#include "data/report_failures.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/universal_name.h"

#include <algorithm>
#include <vector>

namespace verda {

SharePathInfo ConvLocalPathToSharePath(DataModule& dm, const std::string& folder) {
    SharePathInfo info;
    info.sharePath = folder;
    if (TrimBlanks(folder).empty()) {
        return info;
    }
    if (dm.context().connectionSettings.kind != kLocalConnection) {
        info.ok = true;
        return info;
    }
    const std::string universal = UniversalName(folder);
    Transaction& tr = dm.connections().systemTransaction();
    info.ok =
        ReportFailures(dm.errors(), "TDataSentakuListCtl.ConvLocalPathToSharePath", "", false, [&] {
            TransactionGuard guard(tr);
            std::int64_t count = 0;
            {
                Statement st(tr, "SELECT COUNT(REC) AS RECCNT FROM DATALIST "
                                 "WHERE (GROUPID=:GROUPID1) AND (UPPER(PASNAME)=:PASNAME1) "
                                 "UNION "
                                 "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST "
                                 "WHERE (GROUPID=:GROUPID2) AND (UPPER(PASNAME)=:PASNAME2)");
                const std::int32_t group = dm.context().connectionSettings.groupNumber;
                const std::string upper = AsciiUpper(folder);
                st.setInt("GROUPID1", group);
                st.setText("PASNAME1", upper);
                st.setInt("GROUPID2", group);
                st.setText("PASNAME2", upper);
                st.open();
                while (st.fetch()) {
                    count += st.getInt64("RECCNT");
                }
            }
            if (count == 0 && universal == folder) {
                const DataFolderParts parts = SplitDataFolder(folder);
                Statement st(tr, "SELECT REC,PASNAME,NETDRIVE,KYOYULOCK FROM DATALIST "
                                 "WHERE REC=:REC");
                st.setInt("REC", parts.rec);
                st.open();
                if (st.fetch()) {
                    info.sharePath = st.getText("PASNAME");
                    if (!parts.afterRec.empty()) {
                        info.sharePath = JoinPath(info.sharePath, parts.afterRec);
                    }
                    info.netDrive = st.getInt("NETDRIVE");
                    info.shareLock = st.getInt("KYOYULOCK");
                }
                st.close();
            }
            guard.commit();
            return true;
        });
    return info;
}

std::int32_t ReceiveSharedData(DataModule& dm, bool /*autoFlag*/) {
    if (dm.context().connectionSettings.kind != kLocalConnection) {
        return 1;
    }
    const SharePathInfo info = ConvLocalPathToSharePath(dm, dm.context().currentDataSet.dataFolder);
    if (!info.ok) {
        dm.ui().warn("共有データパスの変換に失敗しました。データ選択画面を開きます。");
        return 0;
    }
    if (info.netDrive != 1 || info.shareLock != 0) {
        return 1;
    }
    dm.ui().warn("このデータは共有取得が行われていません。データ選択画面を開きます。");
    return 0;
}

std::int32_t SendSharedData(DataModule& dm, bool autoFlag) {
    const AppContext& context = dm.context();
    if (context.connectionSettings.kind != kLocalConnection ||
        context.currentDataSet.dataFolder.empty()) {
        return 1;
    }
    if (context.dataCheckFlag == 1) {
        return 0;
    }
    if (!autoFlag) {
        return 1;
    }
    const SharePathInfo info = ConvLocalPathToSharePath(dm, context.currentDataSet.dataFolder);
    if (!info.ok) {
        dm.ui().warn(
            "共有データパスの変換に失敗しました。共有データの自動保管は行えませんでした。");
        return 0;
    }
    if (info.netDrive != 1 || info.shareLock != 1) {
        return 1;
    }
    return 0;
}

} // namespace verda
