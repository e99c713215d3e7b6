#pragma once

#include <stdexcept>
#include <string>

namespace verda {

/// Raised when a text cannot pass between UTF-8 and Shift-JIS: an invalid
/// byte sequence on either side, or a character Shift-JIS cannot hold.
class SjisError : public std::runtime_error {
public:
    explicit SjisError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace verda
