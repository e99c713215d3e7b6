#pragma once

#include "common/money.h"
#include "common/user_interaction.h"
#include "export/export_request.h"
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

/// What the export run wrote, for the completion box.
struct WrittenFileFigures {
    /// The intermediate file.
    std::string path;
    /// Register rows computed.
    std::int64_t assets = 0;
    /// SISAN items in the file.
    int items = 0;
    /// The schedule's total of amounts included in necessary expenses.
    Money expenseTotal;
    /// Findings of the check of the stored figures (確認事項).
    std::size_t findings = 0;
};

/// The completion box's text: "中間ファイルが作成されました。" first, then the
/// file, the asset and item counts and the expense total in whole yen with
/// thousands separators, one line each ("\r" between lines); when the check
/// of the stored figures found anything, a last line with their count.
std::string WrittenFileText(const WrittenFileFigures& figures);

/// The folder the file lies in (the path without its last component).
std::string FolderOfFile(const std::string& path);

/// The error when the folder could not be opened.
std::string FolderNotOpenedText(const std::string& folder);

} // namespace verda
