#pragma once

#include "data/failure.h"

#include <string>

namespace verda {

/// A failure that keeps the program from starting; the message is the text
/// shown to the person before the program ends.
class StartupError : public Failure {
public:
    explicit StartupError(const std::string& message) : Failure(message) {}
};

} // namespace verda
