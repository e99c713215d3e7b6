#include "cli/console_interaction.h"

#include "app/startup_messages.h"

namespace verda {

namespace {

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

bool OffersChoice(Buttons buttons) {
    return buttons != Buttons::Ok && buttons != Buttons::Yes;
}

} // namespace

void ConsoleInteraction::write(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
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
    while (!shown.empty() && shown.back() == '\n') {
        shown.pop_back();
    }
    out_ << shown << '\n';
    out_.flush();
    ++messageCount_;
}

Answer ConsoleInteraction::ask(const Message& message) {
    write(OffersChoice(message.buttons) ? FirstSentence(message.text) : message.text);
    return NegativeAnswer(message.buttons);
}

} // namespace verda
