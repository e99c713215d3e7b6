#pragma once

#include "data/failure.h"

#include <string>

namespace verda {

/// A failure of the data selection that ends the launch (a processing type
/// out of range, an invalid data folder in the maintenance types). The
/// message is the text shown to the person.
class SelectionError : public Failure {
public:
    explicit SelectionError(const std::string& message) : Failure(message) {}
};

} // namespace verda
