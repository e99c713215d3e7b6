#include "wizard/failure_text.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

namespace verda {

namespace {

/// True when the text holds anything beyond ASCII: the program's own
/// messages are Japanese, the libraries' and the system's are English.
bool HasJapanese(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string FileErrorCause(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "書き込む権限がありません。";
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き容量が足りません。";
    case ENOENT:
    case ENOTDIR:
        return "保存先のフォルダが見つかりません。";
    case EROFS:
        return "保存先が読み取り専用です。";
    case EISDIR:
        return "同じ名前のフォルダがあります。";
    case ENAMETOOLONG:
        return "ファイル名が長すぎます。";
    case EIO:
        return "ディスクの読み書きでエラーが発生しました。";
    case EBUSY:
    case ETXTBSY:
        return "ファイルが使用中です。";
    default:
        return "ファイルを書き込めませんでした（エラー番号 " + std::to_string(error) + "）。";
    }
}

std::string ExportFailureMessage(const std::string& path, const std::exception& error) {
    std::string cause;
    if (const auto* system = dynamic_cast<const std::system_error*>(&error);
        system != nullptr && system->code().category() == std::generic_category()) {
        cause = FileErrorCause(system->code().value());
    } else if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        cause = FileErrorCause(file->code().value());
    } else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        cause = "メモリが足りません。";
    } else if (HasJapanese(error.what())) {
        cause = error.what();
    } else {
        cause = "予期しないエラーが発生しました。";
    }
    return "中間ﾌｧｲﾙの作成に失敗しました。\r" + path + "\r" + cause;
}

} // namespace verda
