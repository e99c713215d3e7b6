#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace verda {

/// A failure found below the programs, as it travels up: what the person is
/// told (Japanese, "\r" line breaks), the cause in detail (empty when the
/// message says all) and the error-log tag of the step that failed (one of
/// data/error_log_tags.h; empty when the failure is not logged). Code below
/// `app` throws it, or a class derived from it, and does not show it; `app`,
/// `cli` and the wizard present it once.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message, std::string detail = {}, std::string tag = {})
        : std::runtime_error(message), detail_(std::move(detail)), tag_(std::move(tag)) {}

    const std::string& detail() const { return detail_; }
    const std::string& tag() const { return tag_; }

private:
    std::string detail_;
    std::string tag_;
};

} // namespace verda
