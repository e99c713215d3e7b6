/*
 * Sends operations to a host window. Each public call builds a HostOperation, and Send writes its
 * text as one datagram to the window's endpoint from a fresh non-blocking socket. The result tells
 * whether the whole text was accepted.
 */
#include "platform/host_window.h"

#include "platform/host_operation.h"
#include "platform/runtime_dir.h"

#include <cstring>
#include <exception>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace verda {
namespace {

bool Send(std::uint32_t window, const HostOperation& operation) {
    std::string path;
    try {
        // Any exception while forming the path is returned as false, so callers never see it.
        path = HostWindowEndpoint(window).string();
    } catch (const std::exception&) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // A non-blocking socket and MSG_DONTWAIT make a full queue fail at once instead of waiting;
    // MSG_NOSIGNAL prevents SIGPIPE.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    const std::string text = operation.text();
    const ssize_t sent = ::sendto(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    // A datagram is sent whole or not at all, so comparing with the text size tells delivered from
    // failed.
    return sent == static_cast<ssize_t>(text.size());
}

HostOperation Simple(HostOperation::Kind kind) {
    HostOperation operation;
    operation.kind = kind;
    return operation;
}

} // namespace

std::filesystem::path HostWindowEndpoint(std::uint32_t window) {
    // Window 42, for example, gives "hwnd-42.sock" in the runtime folder.
    return RuntimeDir() / ("hwnd-" + std::to_string(window) + ".sock");
}

bool DisableHostWindow(std::uint32_t window) {
    return Send(window, Simple(HostOperation::Kind::Disable));
}

bool EnableHostWindow(std::uint32_t window) {
    return Send(window, Simple(HostOperation::Kind::Enable));
}

bool BringHostWindowToForeground(std::uint32_t window) {
    return Send(window, Simple(HostOperation::Kind::Foreground));
}

bool PostHostMessage(std::uint32_t window, std::uint32_t message, std::int64_t wparam,
                     std::int64_t lparam) {
    HostOperation operation;
    operation.kind = HostOperation::Kind::Post;
    operation.message = message;
    operation.wparam = wparam;
    operation.lparam = lparam;
    return Send(window, operation);
}

} // namespace verda
