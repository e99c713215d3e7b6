/*
 * Turns a caught exception into the Japanese cause text shown to the operator, and puts the
 * intermediate file's path in front of it for export failures. File errors are mapped from their
 * error number through FileErrorCause, and English library texts are replaced by a fixed message.
 */
#include "wizard/failure_text.h"

#include "platform/atomic_file.h"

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
    // Any byte of 0x80 or above counts, so any non-ASCII UTF-8 text is taken as the program's own
    // message.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string FailureCause(const std::exception& error) {
    std::string cause;
    // filesystem_error is itself a system_error, so it reaches the next branch only when its
    // category is not the generic one; that branch passes the code value whatever its category.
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
    return cause;
}

std::string ExportFailureMessage(const std::string& path, const std::exception& error) {
    return "中間ﾌｧｲﾙの作成に失敗しました。\r" + path + "\r" + FailureCause(error);
}

} // namespace verda
