/*
 * Shows batch progress either as one self-overwriting terminal line or as plain log lines, chosen
 * once by the terminal flag. Calls run begin, any number of assetsDone and end for each data set,
 * then finish once; begin keeps the index and label that draw and end reuse, and end advances the
 * finished count that fills the bar.
 */
#include "cli/batch_progress.h"

#include "common/user_interaction.h"

#include <algorithm>

namespace verda {

namespace {

constexpr int kBarWidth = 24;
/// Columns left for the data set's name on the progress line.
constexpr int kLabelColumns = 36;

/// The text cut to at most `columns` display columns, "…" marking a cut.
std::string Clipped(const std::string& text, int columns) {
    if (DisplayWidth(text) <= columns) {
        return text;
    }
    std::string clipped;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        length = std::min(length, text.size() - pos);
        const std::string next = text.substr(pos, length);
        // Stopping two columns short leaves room for "…", which DisplayWidth counts as two: with
        // 36 columns the kept text is at most 34 wide, the result at most 36.
        if (DisplayWidth(clipped + next) > columns - 2) {
            break;
        }
        clipped += next;
        pos += length;
    }
    return clipped + "…";
}

std::string CountText(int index, int total) {
    return "[" + std::to_string(index) + "/" + std::to_string(total) + "]";
}

} // namespace

BatchProgress::BatchProgress(ConsoleInteraction& ui, bool terminal, int total)
    : ui_(ui), terminal_(terminal), total_(total) {}

void BatchProgress::begin(int index, const std::string& label) {
    index_ = index;
    label_ = label;
    if (terminal_) {
        draw(-1);
    } else {
        ui_.write(CountText(index + 1, total_) + " " + label + " の処理を開始します。");
    }
}

void BatchProgress::assetsDone(std::int64_t count) {
    if (!terminal_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // lastDraw_ starts at the clock's epoch, so the first call draws; after that at most one
    // redraw per 100 ms, and counts in between are dropped.
    if (now - lastDraw_ < std::chrono::milliseconds(100)) {
        return;
    }
    draw(count);
}

void BatchProgress::end(const DataSetOutcome& outcome,
                        const std::vector<ConsoleInteraction::CapturedMessage>& messages) {
    // After begin(index), end marks index + 1 data sets finished, so the bar grows by one step.
    done_ = index_ + 1;
    if (terminal_) {
        draw(-1);
        return;
    }
    std::string line = CountText(index_ + 1, total_) + " " + label_ + ": " +
                       std::string(DataSetResultText(outcome.result));
    if (!outcome.reason.empty()) {
        line += " " + outcome.reason;
    }
    ui_.write(line);
    if (IsWritten(outcome.result)) {
        return;
    }
    for (const ConsoleInteraction::CapturedMessage& message : messages) {
        // A message marked plainLine, or already shown as the reason, is not repeated.
        if (message.plainLine || message.text == outcome.reason) {
            continue;
        }
        // Each line of the message indented below the result, empty lines
        // left out.
        std::string indented;
        std::size_t start = 0;
        // Splits on "\r" and drops the "\n" left by "\r\n" breaks: "A\r\nB" becomes "  A" and "
        // B" joined by "\r". The <= bound reads the text after the last "\r"; end reaching the
        // size ends the loop.
        while (start <= message.text.size()) {
            std::size_t end = message.text.find('\r', start);
            if (end == std::string::npos) {
                end = message.text.size();
            }
            const std::string part = message.text.substr(start, end - start);
            if (!part.empty() && part != "\n") {
                indented += (indented.empty() ? "  " : "\r  ") +
                            (part.front() == '\n' ? part.substr(1) : part);
            }
            start = end + 1;
        }
        if (!indented.empty()) {
            ui_.write(indented);
        }
    }
}

void BatchProgress::finish() {
    if (terminal_) {
        ui_.writeRaw("\r\x1b[K");
    }
}

void BatchProgress::draw(std::int64_t assets) {
    lastDraw_ = std::chrono::steady_clock::now();
    // Bar cells are done_ * 24 / total_ rounded down: 3 of 8 finished gives 9 '#' and 15 '-'; with
    // no data sets the bar is full.
    const int filled = total_ > 0 ? done_ * kBarWidth / total_ : kBarWidth;
    std::string line = "\r\x1b[K[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "] " +
                       std::to_string(done_) + "/" + std::to_string(total_) + " " +
                       Clipped(label_, kLabelColumns);
    if (assets >= 0) {
        line += " " + AssetsDoneText(assets);
    }
    ui_.writeRaw(line);
}

} // namespace verda
