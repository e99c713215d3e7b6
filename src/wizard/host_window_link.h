#pragma once

#include "wizard/host_launch.h"

#include <cstdint>

namespace verda {

/// What the host's notification tells about the end of the wizard.
enum class CloseCode : std::int32_t {
    /// The intermediate file was written.
    Written = 0,
    /// Cancelled, or the export ended with a notice.
    Cancelled = 1,
    /// No result (the wizard ended before any) or the export failed.
    NoResult = 2,
};

/// The wizard's side of the tax-return application's window while the
/// wizard runs: the host window is disabled from `start` until `finish`,
/// which brings it to the front, enables it and posts it the notification
/// (function number, close code). The notification goes out once, whatever
/// ended the wizard; without a host window nothing is sent. A host window
/// that is gone makes the operations fail silently.
class HostWindowLink {
public:
    explicit HostWindowLink(HostLaunch launch) : launch_(std::move(launch)) {}
    /// Finishes with NoResult when `finish` was not called.
    ~HostWindowLink();
    HostWindowLink(const HostWindowLink&) = delete;
    HostWindowLink& operator=(const HostWindowLink&) = delete;

    const HostLaunch& launch() const { return launch_; }
    bool hostStarted() const { return launch_.hostStarted(); }

    /// Disables the host window.
    void start();
    /// Foreground, enable and the notification with the close code; later
    /// calls do nothing.
    void finish(CloseCode closeCode);
    bool finished() const { return finished_; }

private:
    HostLaunch launch_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace verda
