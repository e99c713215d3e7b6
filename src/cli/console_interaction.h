#pragma once

#include "common/user_interaction.h"

#include <ostream>
#include <string>
#include <string_view>

namespace verda {

/// The UserInteraction of the batch program: every message is written to a
/// stream (standard error) as UTF-8, each "\r" a line break; captions are
/// left out. Nobody answers: a question that
/// would offer the person a choice is written as its first sentence and
/// answered with its negative answer (Cancel or No), so that no road of the
/// wizard goes on by itself; a box with a single button gets that button.
/// The progress window is not shown.
class ConsoleInteraction : public UserInteraction {
public:
    explicit ConsoleInteraction(std::ostream& out) : out_(out) {}

    Answer ask(const Message& message) override;
    void showProgress(std::string_view, std::string_view, bool) override {}
    void setProgressText(std::string_view) override {}
    bool progressCancelled() override { return false; }
    void closeProgress() override {}

    /// Writes the text as it would be shown: "\r" and "\r\n" become line
    /// breaks, and trailing line breaks are left out.
    void write(std::string_view text);

    /// The number of messages written so far.
    int messageCount() const { return messageCount_; }

private:
    std::ostream& out_;
    int messageCount_ = 0;
};

} // namespace verda
