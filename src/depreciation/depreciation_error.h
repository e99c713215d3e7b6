#pragma once

#include <stdexcept>
#include <string>

namespace verda {

/// A depreciation figure that cannot be computed from the data set as it is.
class DepreciationError : public std::runtime_error {
public:
    explicit DepreciationError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace verda
