#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// The count of a running export as the progress windows show it:
/// "（資産 12,345 件）".
inline std::string AssetsDoneText(std::int64_t count) {
    const std::string digits = std::to_string(count < 0 ? 0 : count);
    std::string text = "（資産 ";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text + " 件）";
}

/// The icon and tone of a message.
enum class MessageKind { Information, Warning, Error, Question, Confirmation };

/// The button sets that the program's messages use.
enum class Buttons { Ok, OkCancel, Yes, YesNo, YesNoCancel, RetryCancel };

/// What the person pressed; Cancel also stands for closing the box.
enum class Answer { Ok, Cancel, Yes, No, Retry };

/// One message as the core asks for it. Line breaks inside text are single
/// "\r" characters, as the program's texts are written; each front end turns
/// them into its own line breaks.
struct Message {
    MessageKind kind = MessageKind::Information;
    std::string text;
    Buttons buttons = Buttons::Ok;
    /// Caption of the box; empty means the application title.
    std::string caption;
    /// The answer of Enter when the box comes up; Ok/Yes when not set.
    Answer defaultAnswer = Answer::Ok;
};

/// One line of a notice.
struct NoticeLine {
    std::string text;
    /// Drawn in red: the part of the notice that says what went wrong.
    bool red = false;
};

/// A notice of several lines with an OK button, such as the state box of a
/// data set: the windows show it in their own message box (at most ten
/// lines, each in its colour; Ctrl+C copies it).
struct Notice {
    MessageKind kind = MessageKind::Information;
    std::string caption;
    std::vector<NoticeLine> lines;
};

/// The notice as one message text for a front end without that box: the
/// red lines first, then, after an empty line, the others; "\r" between
/// the lines.
inline std::string NoticeText(const Notice& notice) {
    std::string red;
    std::string rest;
    for (const NoticeLine& line : notice.lines) {
        std::string& part = line.red ? red : rest;
        part += (part.empty() ? "" : "\r") + line.text;
    }
    // Lines may be empty themselves: count them instead of the texts.
    const bool hasRed = std::any_of(notice.lines.begin(), notice.lines.end(),
                                    [](const NoticeLine& line) { return line.red; });
    const bool hasRest = std::any_of(notice.lines.begin(), notice.lines.end(),
                                     [](const NoticeLine& line) { return !line.red; });
    return hasRed && hasRest ? red + "\r\r" + rest : red + rest;
}

/// The one way the core talks to a person: message boxes and the modeless
/// progress window. The Qt windows, the command-line program and the tests
/// each implement it.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    /// Shows a modal message and returns the answer.
    virtual Answer ask(const Message& message) = 0;

    /// Shows the progress window; a second call only changes its texts.
    virtual void showProgress(std::string_view caption, std::string_view text,
                              bool cancelButton) = 0;
    virtual void setProgressText(std::string_view text) = 0;
    /// True once the person pressed the progress window's cancel button.
    virtual bool progressCancelled() = 0;
    /// Lets the front end serve its events during long work.
    virtual void processEvents() {}
    virtual void closeProgress() = 0;
    /// Tells how many assets a running export has computed so far; a front
    /// end with a progress window shows the count in it. Called often, so an
    /// implementation must be cheap. Nothing by default.
    virtual void reportAssetsDone(std::int64_t /*count*/) {}
    /// Long work that needs no window of its own (connecting, the export).
    /// A windowed front end runs it on a worker thread and keeps its windows
    /// served meanwhile; the work may still use this object from there. What
    /// the work throws is thrown here. By default it simply runs.
    virtual void runWork(const std::function<void()>& work) { work(); }

    /// Shows a notice of several lines; by default as one message with OK.
    virtual void notify(const Notice& notice) {
        ask({notice.kind, NoticeText(notice), Buttons::Ok, notice.caption, Answer::Ok});
    }

    void inform(std::string_view text) {
        ask({MessageKind::Information, std::string(text), Buttons::Ok, {}, Answer::Ok});
    }
    void warn(std::string_view text) {
        ask({MessageKind::Warning, std::string(text), Buttons::Ok, {}, Answer::Ok});
    }
    void error(std::string_view text) {
        ask({MessageKind::Error, std::string(text), Buttons::Ok, {}, Answer::Ok});
    }
    /// A Yes/No question; true for Yes.
    bool question(std::string_view text) {
        return ask({MessageKind::Question, std::string(text), Buttons::YesNo, {}, Answer::Yes}) ==
               Answer::Yes;
    }
};

} // namespace verda
