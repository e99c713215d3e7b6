#include "wizard/wizard_completion.h"

namespace verda {

CompletionStep CompletionFor(std::int32_t exportResult, bool hostStarted,
                             std::int32_t currentCloseCode) {
    CompletionStep step;
    step.closeCode = currentCloseCode;
    switch (exportResult) {
    case kExportSucceeded:
        if (!hostStarted) {
            step.message = Message{MessageKind::Information,
                                   "中間ファイルが作成されました。\r",
                                   Buttons::Ok,
                                   {},
                                   Answer::Ok};
        }
        step.closeCode = 0;
        step.close = true;
        break;
    case kExportNotice:
        step.closeCode = 1;
        break;
    case kExportFailed:
        step.message = Message{MessageKind::Error,
                               "中間ファイルの作成に失敗しました。\r",
                               Buttons::Ok,
                               {},
                               Answer::Ok};
        step.closeCode = 2;
        step.close = true;
        break;
    default:
        break;
    }
    return step;
}

} // namespace verda
