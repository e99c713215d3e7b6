#pragma once

#include <functional>

namespace verda {

/// SIGINT and SIGTERM, the requests to stop from outside. The database
/// client starts threads of its own and installs handlers of its own; so the
/// signals are blocked in every thread and received by one waiting thread,
/// which hands each one to the program.
///
/// Call BlockStopSignals first in main, before any other thread exists (the
/// mask is inherited by every thread started afterwards); then start the
/// waiting thread. SIGPIPE is ignored too: a closed pipe or socket is an
/// error of the write, not the end of the program.
void BlockStopSignals();

/// Starts the waiting thread (detached, it lives as long as the process).
/// onSignal runs on that thread, once for each signal received, with the
/// signal number; it must only do what is safe from another thread.
void StartStopSignalThread(std::function<void(int signal)> onSignal);

} // namespace verda
