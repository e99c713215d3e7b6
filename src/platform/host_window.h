#pragma once

#include <cstdint>
#include <filesystem>

namespace verda {

// The host window channel: the application that starts this program passes
// its "window" as a 32-bit number. On Linux that number names a Unix datagram
// socket "hwnd-<number>.sock" in RuntimeDir(), bound by the host; each
// operation is one datagram (see HostOperation). Sending never blocks: when
// the socket is gone or its queue is full the operation fails silently, as
// operations on a window that no longer exists do on Windows.

/// Path of the endpoint of a window handle.
std::filesystem::path HostWindowEndpoint(std::uint32_t window);

/// Stops the host window taking input. False when it could not be told.
bool DisableHostWindow(std::uint32_t window);
/// Lets the host window take input again. False when it could not be told.
bool EnableHostWindow(std::uint32_t window);
/// Brings the host window to the foreground. False when it could not be told.
bool BringHostWindowToForeground(std::uint32_t window);
/// Posts a message to the host window without waiting for it to be handled.
/// False when it could not be delivered.
bool PostHostMessage(std::uint32_t window, std::uint32_t message, std::int64_t wparam,
                     std::int64_t lparam);

} // namespace verda
