#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verda {

/// One request sent to a host window: the datagram text of the host window
/// channel is one line of ASCII, "disable", "enable", "foreground" or
/// "post <message> <wparam> <lparam>" with decimal numbers.
struct HostOperation {
    enum class Kind { Disable, Enable, Foreground, Post };

    Kind kind = Kind::Post;
    std::uint32_t message = 0; ///< Post only
    std::int64_t wparam = 0;   ///< Post only
    std::int64_t lparam = 0;   ///< Post only

    /// The datagram text, e.g. "post 32769 4 0".
    std::string text() const;

    /// Reads a datagram text; nullopt for anything that is not exactly one
    /// of the four forms.
    static std::optional<HostOperation> parse(std::string_view text);

    bool operator==(const HostOperation&) const = default;
};

} // namespace verda
