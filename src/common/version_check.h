#pragma once

#include <cstdint>
#include <string_view>

namespace verda {

/// The number of a dotted version text: "9.1.2" gives 90102, "10.0" gives
/// 100000, "9" gives 90000; a text of more than three items gives 0.
std::int32_t VersionNumber(std::string_view version);

/// True when the installed version's number is above 0 and not below the
/// required version's number.
bool CheckVersion(std::string_view installed, std::string_view required);

} // namespace verda
