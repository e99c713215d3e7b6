#pragma once

#include "common/user_interaction.h"
#include "export/linkage_exporter.h"
#include "wizard/host_window_link.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verda {

/// What the wizard does after the export run: the message to show (none
/// when absent), the close code the host is told, and whether the wizard
/// closes or stays on the summary page.
struct CompletionStep {
    std::optional<Message> message;
    CloseCode closeCode = CloseCode::NoResult;
    bool close = false;
};

/// Success: "中間ファイルが作成されました。" (only when started by hand),
/// Written, close. Notice: Cancelled, stay. Failed: the error "中間ファイルの
/// 作成に失敗しました。", NoResult, close.
CompletionStep CompletionFor(ExportResult exportResult, bool hostStarted);

} // namespace verda
