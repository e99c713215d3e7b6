#pragma once

#include "common/user_interaction.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace verda::test {

/// A UserInteraction for tests: records every message and progress step and
/// answers questions from a script. When the script runs dry the default
/// answer of the message is given.
class RecordingInteraction : public UserInteraction {
public:
    /// Queues the answers of the next questions, in order.
    void script(std::initializer_list<Answer> answers) {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }
    /// Presses the progress window's cancel button after n more polls.
    void cancelProgressAfter(int polls) { cancelAfter_ = polls; }

    Answer ask(const Message& message) override {
        messages.push_back(message);
        if (answers_.empty()) {
            return message.defaultAnswer;
        }
        const Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    /// Recorded as a notice and, with its lines joined, as a message.
    void notify(const Notice& notice) override {
        notices.push_back(notice);
        UserInteraction::notify(notice);
    }
    void showProgress(std::string_view caption, std::string_view text, bool) override {
        progressOpen = true;
        progressLog.push_back("show:" + std::string(caption) + ":" + std::string(text));
    }
    void setProgressText(std::string_view text) override {
        progressLog.push_back("text:" + std::string(text));
    }
    bool progressCancelled() override {
        if (cancelAfter_ < 0) {
            return false;
        }
        return cancelAfter_-- == 0;
    }
    void closeProgress() override {
        progressOpen = false;
        progressLog.emplace_back("close");
    }
    void reportAssetsDone(std::int64_t count) override {
        assetsDone.push_back(count);
        if (onAssetsDone) {
            onAssetsDone(count);
        }
    }

    /// Texts of the recorded messages, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto& m : messages) {
            result.push_back(m.text);
        }
        return result;
    }

    std::vector<Message> messages;
    /// The notices among them, with their lines.
    std::vector<Notice> notices;
    std::vector<std::string> progressLog;
    bool progressOpen = false;
    /// The counts `reportAssetsDone` was given, in order.
    std::vector<std::int64_t> assetsDone;
    /// Runs on every count, after it is recorded.
    std::function<void(std::int64_t)> onAssetsDone;

private:
    std::deque<Answer> answers_;
    int cancelAfter_ = -1;
};

} // namespace verda::test
