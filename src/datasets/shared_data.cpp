#include "datasets/shared_data.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/data_folder_parts.h"
#include "data/data_module.h"
#include "data/folder_name_check.h"
#include "data/report_failures.h"
#include "datasets/shared_copy.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/universal_name.h"

#include <algorithm>
#include <exception>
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

std::string ListedFolderProblem(DataModule& dm) {
    try {
        Transaction& tr = dm.connections().systemTransaction();
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement st(tr, "SELECT PASNAME FROM DATALIST WHERE (GROUPID=:GROUPID1) "
                         "UNION ALL "
                         "SELECT PASNAME FROM CHILD_DATALIST WHERE (GROUPID=:GROUPID2)");
        const std::int32_t group = dm.context().connectionSettings.groupNumber;
        st.setInt("GROUPID1", group);
        st.setInt("GROUPID2", group);
        st.open();
        std::string problem;
        while (problem.empty() && st.fetch()) {
            problem = verda::RegisteredFolderProblem(st.getText("PASNAME"));
        }
        st.close();
        guard.commit();
        return problem;
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

/// The message of a shared path that could not be converted: the folder of
/// the data list that stops the comparison, when there is one.
void ReportConversionFailure(DataModule& dm, std::string_view message) {
    if (const std::string problem = ListedFolderProblem(dm); !problem.empty()) {
        dm.ui().error(problem);
        return;
    }
    dm.ui().warn(message);
}

/// Closes the progress window however the transfer ends.
class TransferProgress {
public:
    TransferProgress(UserInteraction& ui, std::string_view caption, std::string_view text)
        : ui_(ui) {
        ui_.showProgress(caption, text, false);
    }
    ~TransferProgress() { ui_.closeProgress(); }
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;

private:
    UserInteraction& ui_;
};

} // namespace

std::int32_t ReceiveSharedData(DataModule& dm, bool autoFlag) {
    AppContext& context = dm.context();
    if (context.connectionSettings.kind != kLocalConnection) {
        return 1;
    }
    const std::string folder = context.currentDataSet.dataFolder;
    const SharePathInfo info = ConvLocalPathToSharePath(dm, folder);
    if (!info.ok) {
        ReportConversionFailure(dm,
                                "共有データパスの変換に失敗しました。データ選択画面を開きます。");
        return 0;
    }
    if (info.netDrive != 1 || info.shareLock != 0) {
        return 1;
    }
    if (!autoFlag) {
        dm.ui().warn("このデータは共有取得が行われていません。データ選択画面を開きます。");
        return 0;
    }
    std::int32_t result = 0;
    {
        const TransferProgress progress(dm.ui(), "共有データ受信中", "共有データから受信中…");
        try {
            dm.ui().runWork([&] {
                const auto& fetch = context.sharedRowTransfers.fetch;
                result = fetch ? fetch(folder, true) : 0;
            });
        } catch (const std::exception& e) {
            dm.ui().warn(e.what());
            return 0;
        }
    }
    if (result == 1 && FileExists(JoinPath(folder, dm.connections().dataSetFile()))) {
        return 1;
    }
    if (result == 0 || result == 1) {
        dm.ui().ask({MessageKind::Information,
                     "共有サーバーが起動していない、接続が切断されている または "
                     "共有サーバー上のデータ領域が削除された可能性があります。\r"
                     "共有データパス: " +
                         info.sharePath,
                     Buttons::Ok, "情報", Answer::Ok});
        return 0;
    }
    return result;
}

std::int32_t SendSharedData(DataModule& dm, bool autoFlag) {
    AppContext& context = dm.context();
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
    const std::string folder = context.currentDataSet.dataFolder;
    const SharePathInfo info = ConvLocalPathToSharePath(dm, folder);
    if (!info.ok) {
        dm.ui().warn(
            "共有データパスの変換に失敗しました。共有データの自動保管は行えませんでした。");
        return 0;
    }
    if (info.netDrive != 1 || info.shareLock != 1) {
        return 1;
    }
    const SharedRowTransfers& transfers = context.sharedRowTransfers;
    const TransferProgress progress(dm.ui(), "共有データ送信中", "共有データへ送信中…");
    try {
        bool damaged = false;
        std::int32_t result = 0;
        dm.ui().runWork([&] {
            const std::vector<std::string> folders =
                transfers.rowFolders ? transfers.rowFolders(folder) : std::vector<std::string>{};
            for (const std::string& f : folders) {
                if (dm.maintenance().runDataCheck(context.connectionSettings.host, f, 0, 1) == 0) {
                    damaged = true;
                }
            }
            if (!damaged && !folders.empty() && transfers.store) {
                result = transfers.store(folder, true);
            }
        });
        if (damaged) {
            dm.ui().ask({MessageKind::Information,
                         "合算・分散データに破損したデータが存在するため、"
                         "共有データの自動保管を中止します。\r"
                         "データのバックアップを行っている場合は、適正な方法で破損前の状態へ"
                         "戻して下さい。",
                         Buttons::Ok, "情報", Answer::Ok});
            return 0;
        }
        return result;
    } catch (const std::exception& e) {
        dm.ui().warn(e.what());
        return 0;
    }
}

} // namespace verda
