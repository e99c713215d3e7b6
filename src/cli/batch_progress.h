#pragma once

#include "cli/batch_report.h"
#include "cli/console_interaction.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace verda {

/// The progress of a run over the data list on standard error. On a
/// terminal one line is redrawn in place: a bar, the count of data sets,
/// the data set under way and the count of its assets computed. Elsewhere
/// (a log file, a pipe) plain lines: one when a data set starts, one with
/// its result, and the messages of a data set that was not written.
class BatchProgress {
public:
    BatchProgress(ConsoleInteraction& ui, bool terminal, int total);

    /// The data set `index` (0-based) starts.
    void begin(int index, const std::string& label);
    /// Its export has computed `count` assets (redrawn a few times a second).
    void assetsDone(std::int64_t count);
    /// It ended; `messages` are what its steps reported.
    void end(const DataSetOutcome& outcome,
             const std::vector<ConsoleInteraction::CapturedMessage>& messages);
    /// Clears the progress line before the summary is written.
    void finish();

private:
    void draw(std::int64_t assets);

    ConsoleInteraction& ui_;
    bool terminal_;
    int total_;
    int done_ = 0;
    int index_ = 0;
    std::string label_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

} // namespace verda
