#include "wizard/wizard_completion.h"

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

} // namespace verda
