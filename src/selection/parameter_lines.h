#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// Key=value lines handed to a processing module.
using ParameterLines = std::vector<std::string>;

/// Splits a parameter text at every line break (CR, LF or CRLF); a final
/// line break does not add an empty line.
ParameterLines SplitParameterText(std::string_view text);

/// Joins lines with CR, the separator the callers write.
std::string JoinParameterLines(const ParameterLines& lines);

/// The value of the first line whose key equals key, ignoring ASCII case;
/// nullopt when no line has the key.
std::optional<std::string> ParameterValue(const ParameterLines& lines, std::string_view key);

/// The value as a 32-bit number; the fallback when absent or not a number.
std::int32_t ParameterInt(const ParameterLines& lines, std::string_view key, std::int32_t fallback);

} // namespace verda
