/*
 * Parses the host's single command-line argument into a HostLaunch. The argument is cut at commas,
 * the first three fields must be decimal integers within their own ranges, and the fourth is taken
 * as the output path.
 */
#include "wizard/host_launch.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace verda {

namespace {

// Parses the whole text as one decimal integer in [low, high]. One leading '+' is dropped because
// from_chars rejects it. Empty text, trailing characters ("12x"), int64 overflow or a value out of
// range all give nullopt; for example "4294967296" fails for the window.
std::optional<std::int64_t> DecimalField(std::string_view text, std::int64_t low,
                                         std::int64_t high) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Splits at every comma, keeping empty fields: "1,,3" gives "1", "", "3". When find returns npos,
// substr takes the rest of the text.
std::vector<std::string> Fields(std::string_view argument) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = argument.find(',', start);
        fields.emplace_back(argument.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // Padded to at least four, so fields[0..3] can be indexed without checks; "10,20,30" gives an
    // empty fourth field (the path).
    fields.resize(std::max<std::size_t>(fields.size(), 4));
    return fields;
}

} // namespace

HostArguments ParseHostArguments(const std::vector<std::string>& arguments) {
    HostArguments result;
    // No arguments means a start by hand: status None and an all-zero launch.
    if (arguments.empty()) {
        return result;
    }
    if (arguments.size() != 1) {
        result.status = HostArgumentsStatus::WrongCount;
        return result;
    }
    const std::vector<std::string> fields = Fields(arguments.front());
    // The window and message are checked against the uint32 range inside int64, and the function
    // number against the int32 range, so the casts below cannot lose any value.
    constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();
    const auto window = DecimalField(fields[0], 0, kUint32Max);
    const auto message = DecimalField(fields[1], 0, kUint32Max);
    const auto function = DecimalField(fields[2], std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max());
    if (!window || !message || !function) {
        result.status = HostArgumentsStatus::NotANumber;
        return result;
    }
    result.status = HostArgumentsStatus::Host;
    result.launch.window = static_cast<std::uint32_t>(*window);
    result.launch.message = static_cast<std::uint32_t>(*message);
    result.launch.functionNumber = static_cast<std::int32_t>(*function);
    result.launch.outputFile = fields[3];
    result.launch.fromCommandLine = true;
    return result;
}

} // namespace verda
