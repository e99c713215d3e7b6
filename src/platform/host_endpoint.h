#pragma once

#include "platform/host_operation.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace verda {

/// The receiving end of a host window: binds the endpoint of a window handle
/// (HostWindowEndpoint) and reads the operations sent to it. Used by the test
/// host program and by tests that play the host in-process. The endpoint is
/// removed when the object is destroyed.
class HostEndpoint {
public:
    /// Binds the endpoint of the window handle; a stale endpoint file left by
    /// a dead host is replaced. Throws std::runtime_error when it cannot bind
    /// (for example because a live host already owns the handle).
    explicit HostEndpoint(std::uint32_t window);
    ~HostEndpoint();
    HostEndpoint(const HostEndpoint&) = delete;
    HostEndpoint& operator=(const HostEndpoint&) = delete;

    std::uint32_t window() const { return window_; }

    /// The next datagram text, waiting at most timeout; nullopt on timeout.
    std::optional<std::string> receiveText(std::chrono::milliseconds timeout);

    /// The next well-formed operation, waiting at most timeout; malformed
    /// datagrams are skipped. Keeps the window's enabled state up to date.
    std::optional<HostOperation> receive(std::chrono::milliseconds timeout);

    /// Every operation already queued, without waiting.
    std::vector<HostOperation> drain();

    /// False between a received "disable" and the next "enable".
    bool enabled() const { return enabled_; }

private:
    std::uint32_t window_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool enabled_ = true;
};

} // namespace verda
