/*
 * Turns the export run's result into the wizard's next step and builds the texts for the
 * completion and folder-error boxes. CompletionFor only returns a CompletionStep, and the caller
 * shows the message and closes.
 */
#include "wizard/wizard_completion.h"

#include "common/text_number.h"
#include "export/schedule_report.h"

#include <filesystem>

namespace verda {

CompletionStep CompletionFor(ExportResult exportResult, bool hostStarted) {
    CompletionStep step;
    switch (exportResult) {
    case ExportResult::Success:
        // When the host started the run, no success box is shown; the Written close code alone
        // reports the result.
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
    // A notice sets no message and leaves close false, so the wizard stays on the summary page
    // with the close code Cancelled.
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

std::string WrittenFileText(const WrittenFileFigures& figures) {
    std::string text =
        "中間ファイルが作成されました。\r"
        "ファイル: " +
        figures.path + "\r資産: " + GroupedNumber(figures.assets) + " 件（中間ファイルの項目 " +
        GroupedNumber(figures.items) +
        " 件）\r本年分の必要経費算入額: " + ScheduleAmountText(figures.expenseTotal, true) + " 円";
    // The findings line is added only for a count above zero; for example, three findings add
    // "確認事項: 3 件…". The count is cast because GroupedNumber is given an int64.
    if (figures.findings > 0) {
        text += "\r確認事項: " + GroupedNumber(static_cast<std::int64_t>(figures.findings)) +
                " 件（会計データの金額が一致しない資産があります。一覧は「内容の確認」の"
                "「確認事項」にあります）";
    }
    return text;
}

std::string FolderOfFile(const std::string& path) {
    // For a bare name such as "a.txt" the parent path is empty, so an empty string is returned.
    return std::filesystem::path(path).parent_path().string();
}

std::string FolderNotOpenedText(const std::string& folder) {
    return "フォルダを開けませんでした。\rフォルダ: " + folder;
}

} // namespace verda
