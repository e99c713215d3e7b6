#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace verda {

/// A failure of the export that the export run reports to the person itself:
/// message, detail and a code that decides the box and the run's result
/// (6 and 16 are notices, everything else an error).
class ExportError : public std::runtime_error {
public:
    ExportError(const std::string& message, std::int32_t code, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)), code_(code) {}

    const std::string& detail() const { return detail_; }
    std::int32_t code() const { return code_; }

private:
    std::string detail_;
    std::int32_t code_;
};

} // namespace verda
