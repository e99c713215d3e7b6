#pragma once

#include <stdexcept>
#include <string>

namespace verda {

/// Raised when an initialisation file exists but cannot be read, cannot be
/// written, or is asked to hold a name or value that would break its lines.
class IniFileError : public std::runtime_error {
public:
    explicit IniFileError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace verda
