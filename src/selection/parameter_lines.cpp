/*
 * Converts between a parameter text and its key=value lines and looks values up by key, ignoring
 * ASCII case; splitting and joining serve module launches, the lookups serve modules reading their
 * keys.
 */
#include "selection/parameter_lines.h"

#include "common/ascii_case.h"
#include "common/text_number.h"

namespace verda {

ParameterLines SplitParameterText(std::string_view text) {
    ParameterLines lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                // CRLF counts as one break, so "A=1\r\nB=2" gives two lines, while "A\n\nB" keeps
                // an empty middle line.
                ++i;
            }
            continue;
        }
        current += c;
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

std::string JoinParameterLines(const ParameterLines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += '\r';
        }
        text += lines[i];
    }
    return text;
}

std::optional<std::string> ParameterValue(const ParameterLines& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        // Only the text before the first '=' is the key, so "K=a=b" yields "a=b"; lines without
        // '=' are skipped.
        if (AsciiLower(std::string_view(line).substr(0, eq)) == AsciiLower(key)) {
            return line.substr(eq + 1);
        }
    }
    return std::nullopt;
}

std::int32_t ParameterInt(const ParameterLines& lines, std::string_view key,
                          std::int32_t fallback) {
    const std::optional<std::string> value = ParameterValue(lines, key);
    // The conversion is StrToIntDef's, given the same fallback.
    return value ? StrToIntDef(*value, fallback) : fallback;
}

} // namespace verda
