/*
 * Moves a shared data set's files between its folder on the shared server and a working folder on
 * this computer, and keeps the usage and share marks of both folders' state files in step with
 * each copy. Each mark change is a read-modify-write of the DATASTS section through changeState,
 * and a failed write throws SharedCopyError. While files are copied, the server folder is marked
 * Pasting with the operator, and after the copy the marks are reset. fetch reads the server state
 * through the session first, and store tolerates a server folder whose state cannot be written.
 */
#include "datasets/shared_copy.h"

#include "common/ascii_case.h"
#include "common/user_interaction.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "datasets/data_set_session.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <chrono>
#include <exception>
#include <functional>
#include <thread>

namespace verda {

SharedCopies::SharedCopies(const AppContext& context, DatabaseConnections& connections,
                           DataSetSession& dataSets, DbErrorReporter& reporter, UserInteraction& ui)
    : context_(context), connections_(connections), dataSets_(dataSets), reporter_(reporter),
      ui_(ui) {}

/// Rewrites the DATASTS section of a folder's state file after change.
/// Throws SharedCopyError naming the folder when it cannot be written.
void SharedCopies::changeState(const std::string& folder,
                               const std::function<void(DataSetState&)>& change) {
    DataSetStateFile& info = dataSets_.stateFile();
    // Only the write is turned into SharedCopyError naming the folder; the read happens before the
    // try.
    DataSetState rec = info.readFile(folder);
    change(rec);
    try {
        info.writeFile(folder, rec, DataSetStateFile::Section::DataSts);
    } catch (const std::exception&) {
        throw SharedCopyError("データの状態ファイルを書き込めませんでした。\r"
                              "フォルダの書き込み権限を確認して下さい。\rフォルダ: " +
                              folder);
    }
}

void SharedCopies::setStatus(const std::string& folder, DataStatus status, bool withOperator) {
    const SignedOnOperator& op = context_.signedOnOperator;
    changeState(folder, [&](DataSetState& rec) {
        rec.status = status;
        // Without the operator both the code and the name are cleared, so a Closed mark never
        // carries an operator.
        rec.opCode = withOperator ? op.code : 0;
        rec.operatorName = withOperator ? op.name : std::string();
    });
}

void SharedCopies::setShareStatus(const std::string& folder, DataStatus status, bool withOperator) {
    const SignedOnOperator& op = context_.signedOnOperator;
    changeState(folder, [&](DataSetState& rec) {
        // The share fields are separate from the usage fields, so a folder can be Closed for use
        // while marked as taken out.
        rec.shareStatus = status;
        rec.shareOpCode = withOperator ? op.code : 0;
        rec.shareOperator = withOperator ? op.name : std::string();
    });
}

bool SharedCopies::copyFiles(const std::string& fromFolder, const std::string& toFolder) {
    // The pattern is the data set file's name with the extension ".*", taken in fromFolder, so
    // every file sharing its base name is copied together.
    const std::string pattern =
        JoinPath(fromFolder, ChangeExtension(connections_.dataSetFile(), ".*"));
    const FileCopyResult result = CopyMatchingFiles(pattern, toFolder);
    switch (result.status) {
    case FileCopyResult::Status::Copied:
        return true;
    case FileCopyResult::Status::Refused:
        ui_.error("指定ディレクトリ[" + pattern + "->" + toFolder + "]の複写・移動はできません。 ");
        return false;
    case FileCopyResult::Status::Failed:
        reporter_.showErrorDetail(
            "共有データの複写に失敗しました。\r" + pattern + " -> " + toFolder, result.error);
        return false;
    }
    // Reached only if the status holds a value outside the three handled cases.
    return false;
}

SharedFetchResult SharedCopies::fetch(const std::string& serverFolder,
                                      const std::string& workFolder, bool silent) {
    // Blank folder names end the fetch before anything is created or marked.
    if (TrimBlanks(serverFolder).empty() || TrimBlanks(workFolder).empty()) {
        return SharedFetchResult::NotFetched;
    }
    // silent suppresses only the warning; the result is NotFetched either way.
    if (!FolderExists(workFolder) && !CreateFolders(workFolder)) {
        if (!silent) {
            ui_.warn("\"" + workFolder + "\"の作成に失敗しました。");
        }
        return SharedFetchResult::NotFetched;
    }
    const DataSetState server = dataSets_.readState(serverFolder);
    if (server.status == DataStatus::Damaged) {
        if (silent) {
            return SharedFetchResult::Refused;
        }
        throw SharedCopyError(kSharedDamagedStop);
    }
    const bool serverThere = FolderExists(serverFolder);
    // The files are copied but no marks change, and the result is Refused whatever the copy did;
    // copyFiles shows its own messages even when silent.
    if (server.shareStatus == DataStatus::InUse) {
        // Taken out to a computer: the files come along, the marks stay.
        if (serverThere) {
            copyFiles(serverFolder, workFolder);
        } else if (!silent) {
            throw SharedCopyError(kSharedServerGoneStop);
        }
        return SharedFetchResult::Refused;
    }
    if (!serverThere) {
        if (!silent) {
            throw SharedCopyError(kSharedServerGoneStop);
        }
        return SharedFetchResult::NotFetched;
    }
    // The server is marked Pasting with the operator for as long as the copy runs.
    setStatus(serverFolder, DataStatus::Pasting, true);
    const bool copied = copyFiles(serverFolder, workFolder);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!copied) {
        // Nothing was taken out: the server copy is free again.
        setStatus(serverFolder, DataStatus::Closed, false);
        return SharedFetchResult::NotFetched;
    }
    // The copied files may include the state file, which would carry the server's Pasting mark, so
    // the working copy is reset first.
    setStatus(workFolder, DataStatus::Closed, false);
    setStatus(serverFolder, DataStatus::Closed, false);
    setShareStatus(workFolder, DataStatus::InUse, true);
    // The server's share mark is re-read and written only when it is not already InUse.
    if (dataSets_.stateFile().readFile(serverFolder).shareStatus != DataStatus::InUse) {
        setShareStatus(serverFolder, DataStatus::InUse, true);
    }
    return SharedFetchResult::Fetched;
}

bool SharedCopies::store(const std::string& serverFolder, const std::string& workFolder,
                         bool silent) {
    if (TrimBlanks(serverFolder).empty() || TrimBlanks(workFolder).empty()) {
        return false;
    }
    // A failing server mark leaves serverWritable false, and the store still goes on to copy,
    // which can make the server folder.
    bool serverWritable = true;
    try {
        if (dataSets_.stateFile().readFile(serverFolder).shareStatus != DataStatus::Closed) {
            setShareStatus(serverFolder, DataStatus::Closed, false);
        }
        setStatus(serverFolder, DataStatus::Pasting, true);
    } catch (const SharedCopyError&) {
        serverWritable = false;
    }
    // The share mark is cleared on the working copy before the copy, so the state file carried to
    // the server already reads closed.
    setShareStatus(workFolder, DataStatus::Closed, false);
    if (!serverWritable && !silent) {
        ui_.inform("共有サーバー上のデータ領域が削除された可能性があります。\r"
                   "現在の領域設定情報でデータ領域を作成します。");
    }
    const bool copied = copyFiles(workFolder, serverFolder);
    setStatus(workFolder, DataStatus::Closed, false);
    // When the copy failed but the server folder exists, it is still set back to Closed, so the
    // Pasting mark does not stay.
    if (copied || FolderExists(serverFolder)) {
        setStatus(serverFolder, DataStatus::Closed, false);
    }
    return copied;
}

} // namespace verda
