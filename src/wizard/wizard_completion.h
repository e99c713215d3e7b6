#pragma once

#include "common/user_interaction.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

/// Results of the export run.
inline constexpr std::int32_t kExportSucceeded = 1;
/// Ended with a notice (the run showed it); nothing was written.
inline constexpr std::int32_t kExportNotice = 3;
inline constexpr std::int32_t kExportFailed = 4;

/// What the wizard does after the export run: the message to show (none
/// when absent), the close code the host is told, and whether the wizard
/// closes or stays on the summary page.
struct CompletionStep {
    std::optional<Message> message;
    std::int32_t closeCode = 2;
    bool close = false;
};

/// 1: "中間ファイルが作成されました。" (only when started by hand), close code
/// 0, close. 3: close code 1, stay. 4: the error "中間ファイルの作成に失敗
/// しました。", close code 2, close. Any other value keeps currentCloseCode
/// and stays.
CompletionStep CompletionFor(std::int32_t exportResult, bool hostStarted,
                             std::int32_t currentCloseCode);

} // namespace verda
