#include "datalist/data_set_rebuild.h"

#include "common/ascii_case.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "datasets/data_state_clearing.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace verda {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOthersConnected =
    "現在、他のユーザーがデータに接続中です。他のユーザーがデータに接続している間はデータの再構築"
    "は行えません。";
constexpr const char* kQuestion = "データの再構築を行いますか？";
constexpr const char* kNoteDuration = "注意１）データサイズによりデータ再構築に時間がかかる場合が"
                                      "あります。再構築中にコンピュータの電源は切らないで下さい。";
constexpr const char* kNoteDamaged =
    "注意２）破損データの場合はデータ再構築が適正に行われない場合があります。";
constexpr const char* kCopyFailed = "データ再構築の前処理（会計データのコピー）に失敗しました。";
constexpr const char* kRebuildFailed = "データ再構築の処理に失敗しました。";
constexpr const char* kRebuilt = "データの再構築は適正に行われました。";
constexpr const char* kTag = error_log_tag::kRebuild;

/// One rebuild: the file operations of the connection kind and the steps.
class Rebuild {
public:
    Rebuild(const RebuildServices& services, const DataSetRebuildTarget& target,
            UserInteraction& ui)
        : services_(services), target_(target), ui_(ui),
          standalone_(services.context.connectionSettings.kind == ConnectionKind::Local) {}

    bool run();

private:
    bool exists(const std::string& path) {
        return standalone_ ? FileExists(path)
                           : services_.maintenance.serverFileOperation("FExist", path);
    }

    /// Copies a file, replacing the target in one step (locally: a copy
    /// beside the target renamed over it).
    bool copy(const std::string& from, const std::string& to) {
        if (!standalone_) {
            return services_.maintenance.serverFileOperation("FCopy", from, to);
        }
        const std::string part = to + ".part";
        std::error_code ec;
        fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
        if (!ec) {
            fs::rename(part, to, ec);
        }
        if (ec) {
            fs::remove(part, ec);
            return false;
        }
        return true;
    }

    /// Deletes a file (never a folder); true when it is gone.
    bool remove(const std::string& path) {
        if (!standalone_) {
            return !exists(path) || services_.maintenance.serverFileOperation("FDel", path);
        }
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(path, ec)) ||
            fs::is_symlink(fs::symlink_status(path, ec))) {
            fs::remove(path, ec);
        }
        return !fs::exists(fs::symlink_status(path, ec));
    }

    static void removeLocal(const std::string& path) {
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(path, ec))) {
            fs::remove(path, ec);
        }
    }

    /// Gives the database file back its former bytes from the safety copy.
    /// Locally the safety copy lies beside the database and is renamed over
    /// it, so the database file is never half written.
    bool putBack() {
        if (standalone_) {
            std::error_code ec;
            fs::rename(safetyCopy_, databaseFile_, ec);
            if (!ec) {
                return true;
            }
        }
        return copy(safetyCopy_, databaseFile_);
    }

    /// Locks (lockedBy: the operator within the group) or unlocks (0) the
    /// data list row in the client/server kinds.
    void setRowLock(std::int32_t lockedBy) {
        const ConnectionSettings& s = services_.context.connectionSettings;
        const std::string upper = AsciiUpper(ToNativePath(target_.row.PASNAME));
        const std::string marker = std::string(1, kPathSeparator) + "DATA" + kPathSeparator;
        const char* table = upper.find(marker) != std::string::npos ? "DATALIST" : "DATALIST_EX";
        Transaction& tr = services_.connections.systemTransaction();
        ReportFailures(services_.reporter, kTag, "データリストの更新に失敗しました。", false, [&] {
            TransactionGuard guard(tr);
            // The table name is one of two constants; the row is named by
            // parameters, within the operator's group.
            Statement st(tr, std::string("UPDATE ") + table +
                                 " SET DATALOCK=:DATALOCK WHERE (REC=:REC) AND "
                                 "(GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
            st.setInt("DATALOCK", lockedBy);
            st.setInt("REC", target_.row.REC);
            st.setInt("GROUPID", s.groupNumber);
            st.setText("PASNAME", AsciiUpper(target_.row.PASNAME));
            st.execute();
            guard.commit();
            return true;
        });
    }

    /// Someone else uses the database (see RebuildDataSet).
    bool othersAttached();
    bool rebuildSteps();

    const RebuildServices& services_;
    const DataSetRebuildTarget& target_;
    UserInteraction& ui_;
    const bool standalone_;
    std::string databaseFile_;
    std::string safetyCopy_;
    std::string backupFile_;
    /// The safety copy could not be put back and must be kept.
    bool keepSafetyCopy_ = false;
};

bool Rebuild::othersAttached() {
    if (!standalone_) {
        return services_.maintenance.dataSetHasOtherUsers(target_.folder);
    }
    // The embedded engine keeps a database to one process, so another
    // program holding it makes the backup fail before anything is touched;
    // this program's own data-set connection would make the restore fail
    // with the file copied while in use. Nothing is attached for this test:
    // an attachment changes the file.
    const Attachment& dataSet = services_.connections.dataSetDatabase();
    if (!dataSet.connected()) {
        return false;
    }
    std::error_code ec;
    const std::string databaseFile = JoinPath(target_.folder, services_.connections.dataSetFile());
    return fs::equivalent(dataSet.databaseName(), databaseFile, ec) && !ec;
}

bool Rebuild::run() {
    if (othersAttached()) {
        ui_.warn(kOthersConnected);
        return false;
    }
    std::string question = std::string(kQuestion) + "\r\r" + kNoteDuration;
    if (target_.status == DataStatus::Damaged) {
        question += std::string("\r") + kNoteDamaged;
    }
    if (!ui_.question(question)) {
        return false;
    }

    ui_.showProgress("再構築中", "再構築中、しばらくお待ちください…", false);
    const AppContext& context = services_.context;
    const std::int32_t groupBase = context.connectionSettings.groupNumber * 10000;
    const bool lockRow = !standalone_ && target_.row.DATALOCK == 0 && target_.row.REC > 0;
    if (lockRow) {
        const std::int32_t code = context.signedOnOperator.code;
        setRowLock(groupBase > 0 ? code % groupBase : code);
    }

    const ApplicationInfo& info = context.appInfo;
    const std::string& workFolder = context.appFolders.workFolder;
    for (const std::string& name :
         {info.zaimuDataBackupFile, info.zaimuDataFile, info.zaimuDataIniFile}) {
        if (!name.empty() && !workFolder.empty()) {
            removeLocal(JoinPath(workFolder, name));
        }
    }

    databaseFile_ = JoinPath(target_.folder, services_.connections.dataSetFile());
    safetyCopy_ = target_.mode == 1 ? JoinPath(workFolder, services_.connections.dataSetFile())
                                    : ChangeExtension(databaseFile_, ".fd_");
    backupFile_ = JoinPath(standalone_ ? workFolder : target_.folder,
                           ChangeExtension(info.zaimuDataBackupFile, ".fb_"));

    if (standalone_) {
        removeLocal(backupFile_);
    }
    bool rebuilt = false;
    if (!copy(databaseFile_, safetyCopy_)) {
        ui_.error(kCopyFailed);
    } else {
        rebuilt = rebuildSteps();
    }

    if (!keepSafetyCopy_) {
        remove(safetyCopy_);
    }
    remove(backupFile_);
    if (lockRow) {
        setRowLock(0);
    }
    ui_.closeProgress();
    if (rebuilt) {
        ui_.inform(kRebuilt);
    }
    return rebuilt;
}

bool Rebuild::rebuildSteps() {
    // Mode 1 rebuilds the copy in the work folder; the server copy stays
    // untouched until the rebuilt file is complete.
    const std::string& rebuiltFile = target_.mode == 1 ? safetyCopy_ : databaseFile_;
    bool backedUp = false;
    bool restored = false;
    bool failed = false;
    try {
        DatabaseMaintenance& maintenance = services_.maintenance;
        ui_.runWork([&] {
            backedUp = maintenance.backupDatabase(rebuiltFile, backupFile_);
            if (backedUp) {
                restored = maintenance.restoreDatabase(backupFile_, rebuiltFile);
            }
        });
        if (restored && target_.mode == 1 && !copy(safetyCopy_, databaseFile_)) {
            // The server copy is as it was; the rebuilt copy is kept for the person.
            keepSafetyCopy_ = true;
            ui_.error(std::string(kRebuildFailed) + "\r\r再構築したデータ: " + safetyCopy_);
            return false;
        }
    } catch (const std::exception& e) {
        failed = true;
        services_.reporter.showErrorDetail(kRebuildFailed, e.what());
    }
    if (!failed && restored) {
        if (standalone_) {
            ClearDataState(services_.context, services_.connections, services_.stateFile,
                           services_.reporter, target_.folder);
        }
        return true;
    }
    // Even a failed backup has attached the database, which changes its
    // header; a failed restore may have replaced the file. The safety copy
    // holds the bytes from before the rebuild in every case. In mode 1 the
    // database file itself was not used.
    if (target_.mode == 0 && !putBack()) {
        keepSafetyCopy_ = true;
        ui_.error(std::string("データを再構築前の状態に戻せませんでした。\r再構築前のデータは次の"
                              "ファイルに残してあります。\r\r") +
                  safetyCopy_);
    }
    return false;
}

} // namespace

bool RebuildDataSet(const RebuildServices& services, const DataSetRebuildTarget& target,
                    UserInteraction& ui) {
    return Rebuild(services, target, ui).run();
}

RowRefreshOutcome RefreshRebuiltRow(DataListRowRefresher& refresher, DataListEntry& entry) {
    entry.row.DATA_STATUS = 0;
    return refresher.refresh(entry);
}

} // namespace verda
