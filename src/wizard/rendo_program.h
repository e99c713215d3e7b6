#pragma once

#include <functional>

namespace verda {

class LinkageWizardWindow;

/// What a caller of RunRendoProgram may watch.
struct RendoProgramObserver {
    /// The main form exists and is about to be shown (it is destroyed before
    /// RunRendoProgram returns).
    std::function<void(LinkageWizardWindow& form)> formReady;
};

/// verda-rendo from start to end: blocks the stop signals before any thread
/// starts, creates the application, runs the start-up checks, the main form
/// and its message loop, and releases everything in order (the data set and
/// the sign-on, the series settings, then the host window's notification).
/// SIGTERM and SIGINT close the wizard as a cancellation. Returns the exit
/// status.
int RunRendoProgram(int argc, char** argv, const RendoProgramObserver& observer = {});

} // namespace verda
