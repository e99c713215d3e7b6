/*
 * Blocks SIGINT and SIGTERM in the calling thread and ignores SIGPIPE; a detached thread then
 * takes the blocked signals one by one with sigwait and hands each number to the callback.
 */
#include "app/stop_signals.h"

#include <csignal>
#include <pthread.h>
#include <thread>
#include <utility>

namespace verda {

namespace {

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

void BlockStopSignals() {
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void StartStopSignalThread(std::function<void(int signal)> onSignal) {
    std::thread([onSignal = std::move(onSignal)] {
        const sigset_t signals = StopSignals();
        for (;;) {
            int signal = 0;
            // On an error from sigwait it simply waits again.
            if (::sigwait(&signals, &signal) != 0) {
                continue;
            }
            onSignal(signal);
        }
    }).detach();
}

} // namespace verda
