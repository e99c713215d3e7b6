#include "datasets/shared_copy.h"

#include "common/ascii_case.h"
#include "common/user_interaction.h"
#include "data/data_module.h"
#include "data/data_set_state_file.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <chrono>
#include <exception>
#include <functional>
#include <thread>

namespace verda {

namespace {

constexpr std::uint8_t kDataStatusCopying = 7;

/// Rewrites the DATASTS section of a folder's state file after change.
/// Throws SharedCopyError naming the folder when it cannot be written.
void ChangeState(DataModule& dm, const std::string& folder,
                 const std::function<void(DataSetState&)>& change) {
    DataSetStateFile info(dm);
    DataSetState rec = info.ReadFile(folder);
    change(rec);
    try {
        info.WriteIniFile(folder, rec, DataSetStateFile::Section::DataSts);
    } catch (const std::exception&) {
        throw SharedCopyError("データの状態ファイルを書き込めませんでした。\r"
                              "フォルダの書き込み権限を確認して下さい。\rフォルダ: " +
                              folder);
    }
}

void SetStatus(DataModule& dm, const std::string& folder, std::uint8_t status, bool withOperator) {
    const SignedOnOperator& op = dm.context().signedOnOperator;
    ChangeState(dm, folder, [&](DataSetState& rec) {
        rec.status = status;
        rec.opCode = withOperator ? op.code : 0;
        rec.operatorName = withOperator ? op.name : std::string();
    });
}

void SetShareStatus(DataModule& dm, const std::string& folder, std::uint8_t status,
                    bool withOperator) {
    const SignedOnOperator& op = dm.context().signedOnOperator;
    ChangeState(dm, folder, [&](DataSetState& rec) {
        rec.shareStatus = status;
        rec.shareOpCode = withOperator ? op.code : 0;
        rec.shareOperator = withOperator ? op.name : std::string();
    });
}

} // namespace

bool CopyDataSetFiles(DataModule& dm, const std::string& fromFolder, const std::string& toFolder) {
    const std::string pattern =
        JoinPath(fromFolder, ChangeExtension(dm.connections().dataSetFile(), ".*"));
    const FileCopyResult result = CopyMatchingFiles(pattern, toFolder);
    switch (result.status) {
    case FileCopyResult::Status::Copied:
        return true;
    case FileCopyResult::Status::Refused:
        dm.ui().error("指定ディレクトリ[" + pattern + "->" + toFolder +
                      "]の複写・移動はできません。 ");
        return false;
    case FileCopyResult::Status::Failed:
        dm.errors().showErrorDetail(
            "共有データの複写に失敗しました。\r" + pattern + " -> " + toFolder, result.error);
        return false;
    }
    return false;
}

std::int32_t FetchSharedCopy(DataModule& dm, const std::string& serverFolder,
                             const std::string& workFolder, bool silent) {
    if (TrimBlanks(serverFolder).empty() || TrimBlanks(workFolder).empty()) {
        return 0;
    }
    if (!FolderExists(workFolder) && !CreateFolders(workFolder)) {
        if (!silent) {
            dm.ui().warn("\"" + workFolder + "\"の作成に失敗しました。");
        }
        return 0;
    }
    const DataSetState server = DataSetStateFile(dm).ReadIniFile(serverFolder);
    if (server.status == kDataStatusDamaged) {
        if (silent) {
            return -1;
        }
        throw SharedCopyError(kSharedDamagedStop);
    }
    const bool serverThere = FolderExists(serverFolder);
    if (server.shareStatus == kDataStatusInUse) {
        // Taken out to a computer: the files come along, the marks stay.
        if (serverThere) {
            CopyDataSetFiles(dm, serverFolder, workFolder);
        } else if (!silent) {
            throw SharedCopyError(kSharedServerGoneStop);
        }
        return -1;
    }
    if (!serverThere) {
        if (!silent) {
            throw SharedCopyError(kSharedServerGoneStop);
        }
        return 0;
    }
    SetStatus(dm, serverFolder, kDataStatusCopying, true);
    const bool copied = CopyDataSetFiles(dm, serverFolder, workFolder);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!copied) {
        // Nothing was taken out: the server copy is free again.
        SetStatus(dm, serverFolder, kDataStatusClosed, false);
        return 0;
    }
    SetStatus(dm, workFolder, kDataStatusClosed, false);
    SetStatus(dm, serverFolder, kDataStatusClosed, false);
    SetShareStatus(dm, workFolder, kDataStatusInUse, true);
    if (DataSetStateFile(dm).ReadFile(serverFolder).shareStatus != kDataStatusInUse) {
        SetShareStatus(dm, serverFolder, kDataStatusInUse, true);
    }
    return 1;
}

std::int32_t StoreSharedCopy(DataModule& dm, const std::string& serverFolder,
                             const std::string& workFolder, bool silent) {
    if (TrimBlanks(serverFolder).empty() || TrimBlanks(workFolder).empty()) {
        return 0;
    }
    bool serverWritable = true;
    try {
        if (DataSetStateFile(dm).ReadFile(serverFolder).shareStatus != kDataStatusClosed) {
            SetShareStatus(dm, serverFolder, kDataStatusClosed, false);
        }
        SetStatus(dm, serverFolder, kDataStatusCopying, true);
    } catch (const SharedCopyError&) {
        serverWritable = false;
    }
    SetShareStatus(dm, workFolder, kDataStatusClosed, false);
    if (!serverWritable && !silent) {
        dm.ui().inform("共有サーバー上のデータ領域が削除された可能性があります。\r"
                       "現在の領域設定情報でデータ領域を作成します。");
    }
    const bool copied = CopyDataSetFiles(dm, workFolder, serverFolder);
    SetStatus(dm, workFolder, kDataStatusClosed, false);
    if (copied || FolderExists(serverFolder)) {
        SetStatus(dm, serverFolder, kDataStatusClosed, false);
    }
    return copied ? 1 : 0;
}

} // namespace verda
