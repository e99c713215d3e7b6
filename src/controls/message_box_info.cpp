/*
 * Holds the message box's data rules: a table of button captions and results, the defaults for
 * each type, the one predefined message, how that message overrides a caller's, and the clipboard
 * text. The table's order must match the MessageBoxButton values, because both lookups index it by
 * the kind's number.
 */
#include "controls/message_box_info.h"

namespace verda {

namespace {

struct ButtonKindText {
    const char* caption;
    int result;
};

constexpr std::array<ButtonKindText, kMessage2ButtonKinds> kButtonKinds = {{
    {"はい(&Y)", 6},
    {"いいえ(&N)", 7},
    {"OK(&O)", 1},
    {"ｷｬﾝｾﾙ(&C)", 2},
    {"中断(&A)", 3},
    {"再試行(&R)", 4},
    {"無視(&I)", 5},
    {"すべて(&A)", 8},
    {"すべていいえ", 9},
    {"すべてはい", 10},
    {"ヘルプ(&H)", 0},
}};

/// The one predefined message this program shows: the data set is locked
/// against upgrades.
constexpr std::int32_t kCodeUpdateLocked = 4113;

} // namespace

const char* Message2ButtonCaption(MessageBoxButton kind) {
    // .at throws std::out_of_range for a kind outside 0 to 10 rather than reading past the table.
    return kButtonKinds.at(static_cast<std::size_t>(kind)).caption;
}

int Message2ButtonResult(MessageBoxButton kind) {
    return kButtonKinds.at(static_cast<std::size_t>(kind)).result;
}

MessageBoxInfo InitMessage2Info(MessageBoxType type) {
    MessageBoxInfo message;
    message.type = type;
    message.buttons = Message2ButtonBit(MessageBoxButton::Ok);
    switch (type) {
    case MessageBoxType::Warning:
        message.caption = "警告";
        break;
    case MessageBoxType::Error:
        message.caption = "エラー";
        break;
    case MessageBoxType::Information:
        message.caption = "情報";
        break;
    case MessageBoxType::Confirmation:
        message.caption = "確認";
        message.buttons |= Message2ButtonBit(MessageBoxButton::Cancel);
        break;
    // Reached by values outside the four named types, Plain included; the type becomes Plain and
    // the caption stays empty.
    default:
        message.type = MessageBoxType::Plain;
        break;
    }
    return message;
}

std::optional<MessageBoxInfo> PredefinedMessageBox(std::int32_t code) {
    if (code != kCodeUpdateLocked) {
        return std::nullopt;
    }
    MessageBoxInfo message = InitMessage2Info(MessageBoxType::Information);
    message.messageCode = code;
    message.lines[0].text = "このデータは、「データの更新」処理を行うことが禁止されています。";
    message.lines[1].text = "データを選択したい場合は、「データ選択」画面の[情報]"
                            "ボタンを押し「データの詳細情報」画面を";
    message.lines[2].text = "開き、[データの更新: 禁止する]項目のチェックを外して下さい。";
    return message;
}

MessageBoxInfo ResolveMessageBox(const MessageBoxInfo& message) {
    MessageBoxInfo resolved = message;
    // Code 0 means a message the caller built; it comes back as copied.
    if (message.messageCode == 0) {
        return resolved;
    }
    const std::optional<MessageBoxInfo> predefined = PredefinedMessageBox(message.messageCode);
    if (!predefined) {
        return resolved;
    }
    // Only these four fields are replaced; messageCode and the agree mode, caption and state stay
    // the caller's.
    resolved.type = predefined->type;
    resolved.buttons = predefined->buttons;
    resolved.caption = predefined->caption;
    resolved.lines = predefined->lines;
    return resolved;
}

std::string Message2CopyText(const MessageBoxInfo& message) {
    const std::string rule(27, '-');
    std::string text = rule + "\n" + message.caption + "\n" + rule + "\n";
    // All ten lines are written, empty ones as a bare "\n", so the copy always ends with ten line
    // breaks after the second rule.
    for (const MessageBoxCaption& line : message.lines) {
        text += line.text;
        text += '\n';
    }
    return text;
}

} // namespace verda
