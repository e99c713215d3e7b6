#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace verda {

/// The Japanese explanation, in full-width parentheses, that database error
/// reports add to a Firebird status code. Empty for codes without one.
/// 335544788 is explained only with SQL code -901 and 336330817 only with
/// -902; other SQL codes give an empty text for them.
std::string_view DbErrorExplanation(std::int64_t statusCode, std::int32_t sqlCode);

/// Number of status codes that carry an explanation (for table checks).
std::size_t DbErrorExplanationCount();

} // namespace verda
