#pragma once

#include "data/data_set_state.h"
#include "data/failure.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace verda {

struct AppContext;
class DatabaseConnections;
class DataSetSession;
class DbErrorReporter;
class UserInteraction;

/// A shared data transfer stopped with a message for the person (Japanese,
/// "\r" line breaks). The callers show it as a warning.
class SharedCopyError : public Failure {
public:
    using Failure::Failure;
};

/// Reached when the shared server or its data area is gone.
inline constexpr const char* kSharedServerGoneStop =
    "共有サーバーが起動していない、接続が切断されている \rまたは "
    "共有サーバー上のデータ領域が削除された可能性があります。\r処理を中止します。";

/// The damage stop of a fetch.
inline constexpr const char* kSharedDamagedStop =
    "共有サーバー上のデータが破損しているため、共有データの取得を中止します。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。";

/// What a fetch of a shared data set did.
enum class SharedFetchResult {
    /// Copied and marked as taken out to this computer.
    Fetched,
    /// Nothing was taken out (an empty folder, a working folder that cannot
    /// be made, a missing server folder, a failed copy).
    NotFetched,
    /// The server copy is damaged or already taken out to a computer.
    Refused,
};

/// The copies of a shared data set between its folder on the shared server
/// and its working folder on this computer, with the marks of both state
/// files.
class SharedCopies {
public:
    /// Every service outlives the copies; messages go to ui.
    SharedCopies(const AppContext& context, DatabaseConnections& connections,
                 DataSetSession& dataSets, DbErrorReporter& reporter, UserInteraction& ui);

    /// Copies the data set's files ("ztacc.*": the database and its state
    /// file) of one folder into another with the platform's file copy. A copy
    /// from or into the root, a folder directly below it or the system folder
    /// is refused with the error box "指定ディレクトリ[%s->%s]の複写・移動はでき
    /// ません。 "; any other failure shows "共有データの複写に失敗しました。"
    /// with the cause. True when every file was copied.
    bool copyFiles(const std::string& fromFolder, const std::string& toFolder);

    /// Fetches a shared data set from its folder on the shared server into its
    /// working folder and marks both state files: the working copy as taken out
    /// to this computer by the signed-on operator (SHARE_STATUS 2), the server
    /// copy likewise. Refused when the server copy is damaged (silent) or
    /// already taken out to a computer (its files are still copied when the
    /// server folder exists). Not silent, a
    /// damaged or unreachable server copy throws SharedCopyError with its
    /// message; a state file that cannot be written throws SharedCopyError too.
    SharedFetchResult fetch(const std::string& serverFolder, const std::string& workFolder,
                            bool silent);

    /// Stores a working copy back into its folder on the shared server and marks
    /// both state files as kept on the server (SHARE_STATUS 1, no operator).
    /// True when copied; false for an empty folder or a failed copy. A server
    /// folder whose
    /// state cannot be written gets, unless silent, the information "共有サーバー
    /// 上のデータ領域が削除された可能性があります。\r現在の領域設定情報でデータ領域
    /// を作成します。" and is made by the copy.
    bool store(const std::string& serverFolder, const std::string& workFolder, bool silent);

private:
    void changeState(const std::string& folder, const std::function<void(DataSetState&)>& change);
    void setStatus(const std::string& folder, DataStatus status, bool withOperator);
    void setShareStatus(const std::string& folder, DataStatus status, bool withOperator);

    const AppContext& context_;
    DatabaseConnections& connections_;
    DataSetSession& dataSets_;
    DbErrorReporter& reporter_;
    UserInteraction& ui_;
};

} // namespace verda
