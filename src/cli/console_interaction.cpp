/*
 * Writes the batch program's messages to its stream, or, while a capture list is set, appends them
 * to that list instead; either way each one is counted. A question is shown as text and answered
 * at once with the negative answer of its buttons.
 */
#include "cli/console_interaction.h"

#include "app/startup_messages.h"

namespace verda {

namespace {

// Single-button boxes get their own button, YesNo gets No, and the rest get Cancel; the final
// return covers values outside the listed cases.
Answer NegativeAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::Yes:
        return Answer::Yes;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

// True only for boxes with more than one button.
bool OffersChoice(Buttons buttons) {
    return buttons != Buttons::Ok && buttons != Buttons::Yes;
}

} // namespace

void ConsoleInteraction::write(std::string_view text) {
    if (captured_ != nullptr) {
        captured_->push_back({MessageKind::Information, std::string(text), true});
        ++messageCount_;
        return;
    }
    std::string shown;
    shown.reserve(text.size());
    // "a\r\nb" and "a\rb" both become "a\nb", because the "\n" that follows a "\r" is skipped.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            shown += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    // Trailing breaks are dropped, so each message ends with exactly one line end.
    while (!shown.empty() && shown.back() == '\n') {
        shown.pop_back();
    }
    out_ << shown << '\n';
    out_.flush();
    ++messageCount_;
}

void ConsoleInteraction::writeRaw(std::string_view bytes) {
    out_ << bytes;
    out_.flush();
}

Answer ConsoleInteraction::ask(const Message& message) {
    if (captured_ != nullptr) {
        captured_->push_back({message.kind, message.text, false});
        ++messageCount_;
        return NegativeAnswer(message.buttons);
    }
    // A question that offers a choice shows only its first sentence.
    write(OffersChoice(message.buttons) ? FirstSentence(message.text) : message.text);
    return NegativeAnswer(message.buttons);
}

} // namespace verda
