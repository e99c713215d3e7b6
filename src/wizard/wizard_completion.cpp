#include "wizard/wizard_completion.h"

#include "export/export_text_format.h"

#include <filesystem>

namespace verda {

CompletionStep CompletionFor(ExportResult exportResult, bool hostStarted) {
    CompletionStep step;
    switch (exportResult) {
    case ExportResult::Success:
        if (!hostStarted) {
            step.message = Message{MessageKind::Information,
                                   "中間ファイルが作成されました。\r",
                                   Buttons::Ok,
                                   {},
                                   Answer::Ok};
        }
        step.closeCode = CloseCode::Written;
        step.close = true;
        break;
    case ExportResult::Notice:
        step.closeCode = CloseCode::Cancelled;
        break;
    case ExportResult::Failed:
        step.message = Message{MessageKind::Error,
                               "中間ファイルの作成に失敗しました。\r",
                               Buttons::Ok,
                               {},
                               Answer::Ok};
        step.closeCode = CloseCode::NoResult;
        step.close = true;
        break;
    }
    return step;
}

namespace {

/// Decimal digits with a comma between each group of three.
std::string Grouped(const std::string& digits) {
    const std::size_t sign = !digits.empty() && digits.front() == '-' ? 1 : 0;
    std::string grouped = digits.substr(0, sign);
    const std::size_t count = digits.size() - sign;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[sign + i];
    }
    return grouped;
}

} // namespace

std::string WrittenFileText(const WrittenFileFigures& figures) {
    return "中間ファイルが作成されました。\r"
           "ファイル: " +
           figures.path + "\r資産: " + Grouped(std::to_string(figures.assets)) +
           " 件（中間ファイルの項目 " + Grouped(std::to_string(figures.items)) +
           " 件）\r本年分の必要経費算入額: " + Grouped(MoneyZeroForm(figures.expenseTotal)) + " 円";
}

std::string FolderOfFile(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

std::string FolderNotOpenedText(const std::string& folder) {
    return "フォルダを開けませんでした。\rフォルダ: " + folder;
}

} // namespace verda
