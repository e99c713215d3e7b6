#pragma once

#include <QString>
#include <string_view>

namespace verda {

/// A program text (UTF-8, line breaks as single "\r" or as "\r\n") as Qt
/// shows it, with "\n" line breaks.
QString ToDisplayText(std::string_view text);

} // namespace verda
