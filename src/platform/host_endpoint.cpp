/*
 * Binds a Unix datagram socket at the endpoint path of a window handle and reads the operations
 * sent to it. receiveText waits for one datagram with poll, receive parses it into a HostOperation
 * and tracks the enabled state, and drain empties the queue without waiting. The constructor
 * replaces an existing socket file only when nothing answers on it.
 */
#include "platform/host_endpoint.h"

#include "platform/host_window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace verda {
namespace {

sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path exactly as long as sun_path is
    // refused.
    if (path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("host window endpoint path too long: " + path);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

/// True when something answers on the socket file (a live host).
bool Alive(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // connect on a datagram socket succeeds only when some socket is bound at the path; a leftover
    // file with no owner makes it fail.
    const bool alive =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return alive;
}

} // namespace

HostEndpoint::HostEndpoint(std::uint32_t window)
    : window_(window), path_(HostWindowEndpoint(window)) {
    const sockaddr_un address = Address(path_.string());
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        throw std::runtime_error("cannot create a socket");
    }
    // A stale file would make bind fail with EADDRINUSE; a live host's file is kept, so bind fails
    // and the constructor throws.
    if (!Alive(address)) {
        ::unlink(path_.c_str());
    }
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd_);
        // The destructor does not run after a throw, so the socket is closed here.
        throw std::runtime_error("cannot bind " + path_.string() + ": " + std::strerror(error));
    }
}

HostEndpoint::~HostEndpoint() {
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::optional<std::string> HostEndpoint::receiveText(std::chrono::milliseconds timeout) {
    pollfd wait{fd_, POLLIN, 0};
    int ready;
    // An interrupted poll is restarted, and each restart waits the whole timeout again.
    do {
        ready = ::poll(&wait, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        return std::nullopt;
    }
    // recv cuts a datagram longer than 512 bytes to 512, and the rest of it is discarded.
    char buffer[512];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<HostOperation> HostEndpoint::receive(std::chrono::milliseconds timeout) {
    // One deadline covers the whole call, so skipping malformed datagrams does not stretch the
    // wait beyond timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A negative timeout means an endless wait to poll, so a deadline already passed is
        // clamped to 0, which returns at once.
        const auto text = receiveText(std::max(left, std::chrono::milliseconds(0)));
        if (!text) {
            return std::nullopt;
        }
        const auto operation = HostOperation::parse(*text);
        if (!operation) {
            continue;
        }
        if (operation->kind == HostOperation::Kind::Disable) {
            enabled_ = false;
        } else if (operation->kind == HostOperation::Kind::Enable) {
            enabled_ = true;
        }
        return operation;
    }
}

std::vector<HostOperation> HostEndpoint::drain() {
    std::vector<HostOperation> operations;
    // With a zero timeout the loop ends at the first poll that finds nothing queued.
    while (auto operation = receive(std::chrono::milliseconds(0))) {
        operations.push_back(*operation);
    }
    return operations;
}

} // namespace verda
