#pragma once

#include <stdexcept>
#include <string>

namespace verda {

/// A data set that this program cannot handle (an unknown data or code
/// type, a missing basic settings row, a variable of an unknown type word).
/// The message is the text shown to the person.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace verda
