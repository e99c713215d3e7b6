#pragma once

#include "common/user_interaction.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
    void reportAssetsDone(std::int64_t count) override {
        if (assetsListener_) {
            assetsListener_(count);
        }
    }

    /// Writes the text as it would be shown: "\r" and "\r\n" become line
    /// breaks, and trailing line breaks are left out.
    void write(std::string_view text);

    /// Writes the bytes as they are, without a line end and without being
    /// captured (a progress line redrawn in place).
    void writeRaw(std::string_view bytes);

    /// While set, the messages are kept in `messages` (as `ask` answers them,
    /// with their kind) instead of being written; nullptr writes them again.
    struct CapturedMessage {
        MessageKind kind = MessageKind::Information;
        std::string text;
        /// A line of the run's own (write), not a message box.
        bool plainLine = false;
    };
    void captureInto(std::vector<CapturedMessage>* messages) { captured_ = messages; }

    /// Receives the count of assets a running export has computed.
    void setAssetsListener(std::function<void(std::int64_t)> listener) {
        assetsListener_ = std::move(listener);
    }

    /// The number of messages written so far.
    int messageCount() const { return messageCount_; }

private:
    std::ostream& out_;
    int messageCount_ = 0;
    std::vector<CapturedMessage>* captured_ = nullptr;
    std::function<void(std::int64_t)> assetsListener_;
};

} // namespace verda
