/*
 * Maps a data set's working folder to its place on the shared server by reading the data list
 * tables. It also runs the automatic fetch before a data set opens and the automatic store after
 * it closes. ConvLocalPathToSharePath reads DATALIST and CHILD_DATALIST in the system transaction.
 * SharedDataTransfer calls it with its own services, and the netDrive and shareLock it returns
 * decide whether receive or send does any work. The copying itself is done by the
 * SharedRowTransfers callbacks, run through the UI's runWork while a TransferProgress keeps the
 * progress window open.
 */
#include "datasets/shared_data.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_folder_parts.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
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

SharePathInfo ConvLocalPathToSharePath(const ConnectionSettings& settings,
                                       DatabaseConnections& connections, DbErrorReporter& reporter,
                                       const std::string& folder) {
    // The result starts with ok false and the folder as its own share path, so each early return
    // below reports the folder unchanged.
    SharePathInfo info;
    info.sharePath = folder;
    // A blank folder gives ok false, which receive turns into the conversion-failure message.
    if (TrimBlanks(folder).empty()) {
        return info;
    }
    // Server kinds succeed with netDrive 0, so a caller treats the folder as not shared.
    if (settings.kind != ConnectionKind::Local) {
        info.ok = true;
        return info;
    }
    // The universal name is computed once, outside the transaction. When it differs from the
    // folder, the row lookup below is skipped and the folder stays its own share path.
    const std::string universal = UniversalName(folder);
    Transaction& tr = connections.systemTransaction();
    // info.ok takes the result of ReportFailures. The lambda yields true only after the commit.
    info.ok = ReportFailures(reporter, error_log_tag::kSharedPath, "", false, [&] {
        TransactionGuard guard(tr);
        std::int64_t count = 0;
        {
            // UNION drops duplicate rows. When both counts are equal only one row comes back, but
            // the sum can then be zero only when both counts are zero, and zero is the only value
            // tested below.
            Statement st(tr, "SELECT COUNT(REC) AS RECCNT FROM DATALIST "
                             "WHERE (GROUPID=:GROUPID1) AND (UPPER(PASNAME)=:PASNAME1) "
                             "UNION "
                             "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST "
                             "WHERE (GROUPID=:GROUPID2) AND (UPPER(PASNAME)=:PASNAME2)");
            const std::int32_t group = settings.groupNumber;
            // Upper-casing the folder matches UPPER(PASNAME), so ASCII letter case is ignored. The
            // same text is bound to both halves of the union.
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
        // Only a folder that is registered nowhere is read as a position under a DATALIST row.
        if (count == 0 && universal == folder) {
            const DataFolderParts parts = SplitDataFolder(folder);
            Statement st(tr, "SELECT REC,PASNAME,NETDRIVE,KYOYULOCK FROM DATALIST "
                             "WHERE REC=:REC");
            // When no row has this REC, nothing below runs. info keeps the folder, netDrive 0 and
            // shareLock 0 with ok true, which callers treat as not shared.
            st.setInt("REC", parts.rec);
            st.open();
            if (st.fetch()) {
                info.sharePath = st.getText("PASNAME");
                // The member part after the REC component is appended to the row's PASNAME, so a
                // member folder maps to the matching folder under the master copy.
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

// Reads every PASNAME of the group from both tables (UNION ALL, duplicates kept) and returns the
// first non-empty RegisteredFolderProblem. Any std::exception gives an empty text, so the caller
// falls back to its plain warning.
std::string ListedFolderProblem(DatabaseConnections& connections, std::int32_t groupNumber) {
    try {
        Transaction& tr = connections.systemTransaction();
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement st(tr, "SELECT PASNAME FROM DATALIST WHERE (GROUPID=:GROUPID1) "
                         "UNION ALL "
                         "SELECT PASNAME FROM CHILD_DATALIST WHERE (GROUPID=:GROUPID2)");
        st.setInt("GROUPID1", groupNumber);
        st.setInt("GROUPID2", groupNumber);
        st.open();
        std::string problem;
        // Testing problem before fetch stops the scan at the first hit without reading another
        // row.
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

/// Closes the progress window however the transfer ends.
class TransferProgress {
public:
    TransferProgress(UserInteraction& ui, std::string_view caption, std::string_view text)
        : ui_(ui) {
        // The window is shown in the constructor and closed in the destructor, so any return or
        // exception in receive or send closes it.
        ui_.showProgress(caption, text, false);
    }
    ~TransferProgress() { ui_.closeProgress(); }
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;

private:
    UserInteraction& ui_;
};

} // namespace

SharedDataTransfer::SharedDataTransfer(AppContext& context, DatabaseConnections& connections,
                                       DatabaseMaintenance& maintenance, DbErrorReporter& reporter,
                                       UserInteraction& ui)
    : context_(context), connections_(connections), maintenance_(maintenance), reporter_(reporter),
      ui_(ui) {}

SharePathInfo SharedDataTransfer::sharePathOf(const std::string& folder) {
    return ConvLocalPathToSharePath(context_.connectionSettings, connections_, reporter_, folder);
}

std::string SharedDataTransfer::listedFolderProblem() {
    return ListedFolderProblem(connections_, context_.connectionSettings.groupNumber);
}

void SharedDataTransfer::reportConversionFailure(std::string_view message) {
    // A named folder problem is shown as an error instead of the caller's warning, never both.
    if (const std::string problem = listedFolderProblem(); !problem.empty()) {
        ui_.error(problem);
        return;
    }
    ui_.warn(message);
}

// Steps: a server kind is Ready; a failed conversion is NotReady; a set that is not shared, or
// already fetched here (shareLock not 0), is Ready. Otherwise the set is fetched only with
// autoFlag set, and the fetch result and the presence of the database file decide the outcome.
SharedReceiveResult SharedDataTransfer::receive(bool autoFlag) {
    AppContext& context = context_;
    if (context.connectionSettings.kind != ConnectionKind::Local) {
        return SharedReceiveResult::Ready;
    }
    const std::string folder = context.currentDataSet.dataFolder;
    const SharePathInfo info = sharePathOf(folder);
    if (!info.ok) {
        reportConversionFailure("共有データパスの変換に失敗しました。データ選択画面を開きます。");
        return SharedReceiveResult::NotReady;
    }
    if (info.netDrive != 1 || info.shareLock != 0) {
        return SharedReceiveResult::Ready;
    }
    if (!autoFlag) {
        ui_.warn("このデータは共有取得が行われていません。データ選択画面を開きます。");
        return SharedReceiveResult::NotReady;
    }
    // Starting at NotFetched means a missing fetch callback leads to the information message and
    // NotReady.
    SharedFetchResult result = SharedFetchResult::NotFetched;
    {
        const TransferProgress progress(ui_, "共有データ受信中", "共有データから受信中…");
        // An exception that leaves runWork becomes a warning with its text, and the result is
        // NotReady.
        try {
            ui_.runWork([&] {
                const auto& fetch = rowTransfers_.fetch;
                result = fetch ? fetch(folder, true) : SharedFetchResult::NotFetched;
            });
        } catch (const std::exception& e) {
            ui_.warn(e.what());
            return SharedReceiveResult::NotReady;
        }
    }
    // Fetched alone is not enough: the folder must also contain the data set's database file.
    if (result == SharedFetchResult::Fetched &&
        FileExists(JoinPath(folder, connections_.dataSetFile()))) {
        return SharedReceiveResult::Ready;
    }
    // NotFetched, or Fetched without a database file, gives the information naming the share path.
    // Refused returns without a message here.
    if (result != SharedFetchResult::Refused) {
        ui_.notify({MessageKind::Information,
                    "情報",
                    {{"共有サーバーが起動していない、接続が切断されている または "
                      "共有サーバー上のデータ領域が削除された可能性があります。",
                      false},
                     {"共有データパス: " + info.sharePath, false}}});
        return SharedReceiveResult::NotReady;
    }
    return SharedReceiveResult::Refused;
}

// The checks run in this order: a server kind or no folder returns true; dataCheckFlag 1 returns
// false even with autoFlag off; then autoFlag off returns true.
bool SharedDataTransfer::send(bool autoFlag) {
    AppContext& context = context_;
    if (context.connectionSettings.kind != ConnectionKind::Local ||
        context.currentDataSet.dataFolder.empty()) {
        return true;
    }
    if (context.dataCheckFlag == 1) {
        return false;
    }
    if (!autoFlag) {
        return true;
    }
    const std::string folder = context.currentDataSet.dataFolder;
    const SharePathInfo info = sharePathOf(folder);
    if (!info.ok) {
        ui_.warn("共有データパスの変換に失敗しました。共有データの自動保管は行えませんでした。");
        return false;
    }
    // Only a shared set fetched to this computer (shareLock 1) is stored back.
    if (info.netDrive != 1 || info.shareLock != 1) {
        return true;
    }
    const SharedRowTransfers& transfers = rowTransfers_;
    const TransferProgress progress(ui_, "共有データ送信中", "共有データへ送信中…");
    try {
        bool damaged = false;
        bool stored = false;
        ui_.runWork([&] {
            // The data check runs on every folder without stopping at the first damage, so each
            // one is checked. An empty folder list or a missing store callback leaves stored
            // false.
            const std::vector<std::string> folders =
                transfers.rowFolders ? transfers.rowFolders(folder) : std::vector<std::string>{};
            for (const std::string& f : folders) {
                if (!maintenance_.runDataCheck(context.connectionSettings.host, f, false, true)) {
                    damaged = true;
                }
            }
            if (!damaged && !folders.empty() && transfers.store) {
                stored = transfers.store(folder, true);
            }
        });
        // This notification appears while the progress window is still open, because progress
        // lives until the function returns.
        if (damaged) {
            ui_.notify({MessageKind::Information,
                        "情報",
                        {{"合算・分散データに破損したデータが存在するため、"
                          "共有データの自動保管を中止します。",
                          false},
                         {"データのバックアップを行っている場合は、適正な方法で破損前の状態へ"
                          "戻して下さい。",
                          false}}});
            return false;
        }
        return stored;
    } catch (const std::exception& e) {
        ui_.warn(e.what());
        return false;
    }
}

} // namespace verda
