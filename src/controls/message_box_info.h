#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace verda {

/// One line of the framework's message box.
struct MessageBoxCaption {
    /// The line; an empty line shows empty.
    std::string text;
    /// Text colour as 0x00BBGGRR (blue in the high byte); 0 is black.
    std::uint32_t colour = 0;
    /// When not empty, the line is a link to this address.
    std::string link;
};

/// Icon and default set-up of a message box.
enum class MessageBoxType : std::uint8_t {
    Warning = 0,
    Error = 1,
    Information = 2,
    Confirmation = 3,
    /// Any other value: no icon.
    Plain = 4,
};

/// Button kinds, as bit numbers of `MessageBoxInfo::buttons`.
enum class MessageBoxButton : int {
    Yes = 0,
    No = 1,
    Ok = 2,
    Cancel = 3,
    Abort = 4,
    Retry = 5,
    Ignore = 6,
    All = 7,
    NoToAll = 8,
    YesToAll = 9,
    Help = 10,
};
inline constexpr int kMessage2ButtonKinds = 11;

/// The bit of one button kind in a button set.
constexpr std::uint16_t Message2ButtonBit(MessageBoxButton kind) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(kind));
}

/// Caption of a button kind ("はい(&Y)", ...).
const char* Message2ButtonCaption(MessageBoxButton kind);
/// What the box returns when a button of the kind is pressed: 6 Yes, 7 No,
/// 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 8 All, 9 No to all,
/// 10 Yes to all, 0 Help.
int Message2ButtonResult(MessageBoxButton kind);

/// The result of closing the box by Esc or the close box.
inline constexpr int kMessage2ResultClosed = 2;

/// One message of the framework's message box, filled by the caller after
/// `InitMessage2Info`.
struct MessageBoxInfo {
    /// 0, or the code of a predefined message that replaces type, buttons,
    /// caption and lines.
    std::int32_t messageCode = 0;
    /// `MessageBoxType`; other values show no icon.
    MessageBoxType type = MessageBoxType::Information;
    /// Bit n set = button kind n (`MessageBoxButton`); at most three show.
    std::uint16_t buttons = Message2ButtonBit(MessageBoxButton::Ok);
    std::string caption;
    std::array<MessageBoxCaption, 10> lines;
    /// 0 no check box; 1 check box, the first button is enabled only while
    /// it is ticked; other values: check box without that rule.
    std::int32_t agreeMode = 0;
    /// An empty or blank caption means no check box whatever the mode.
    std::string agreeCaption;
    /// In: initial state of the check box. Out: its state when the box closed.
    bool agreeTicked = false;
};

/// A message set up for the type: buttons {OK} for warning, error and
/// information, {OK, Cancel} for confirmation; caption "警告", "エラー",
/// "情報" or "確認". Any other type becomes type 4 with {OK} and no caption.
MessageBoxInfo InitMessage2Info(MessageBoxType type);

/// The framework's predefined message of the code, if there is one.
std::optional<MessageBoxInfo> PredefinedMessageBox(std::int32_t code);

/// The message as shown: the predefined message of a non-zero code replaces
/// type, buttons, caption and lines; an unknown code changes nothing.
MessageBoxInfo ResolveMessageBox(const MessageBoxInfo& message);

/// What Ctrl+C puts on the clipboard: 27 "-", the caption, 27 "-", then the
/// ten lines, each line followed by "\n".
std::string Message2CopyText(const MessageBoxInfo& message);

} // namespace verda
