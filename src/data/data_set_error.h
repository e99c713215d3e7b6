#pragma once

#include "data/failure.h"

#include <string>

namespace verda {

/// A data set that this program cannot handle (an unknown data or code
/// type, a missing basic settings row, a variable of an unknown type word).
/// The message is the text shown to the person.
class DataSetError : public Failure {
public:
    explicit DataSetError(const std::string& message) : Failure(message) {}
};

} // namespace verda
