#pragma once

#include <stdexcept>
#include <string>

namespace verda {

/// A failure that keeps the program from starting; the message is the text
/// shown to the person before the program ends.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace verda
