#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// The subkey of the installed accounting system among the subkeys of the
/// maker's registry key: walking from the last subkey to the first, the first
/// whose name, lower-cased, contains the lower-cased `zaimuRegKey` followed
/// by the major version as two digits (prefix "KorvanZaimu", major 9:
/// "korvanzaimu09"). Nothing when none matches.
std::optional<std::string> FindProductSubkey(const std::vector<std::string>& subkeys,
                                             std::string_view zaimuRegKey,
                                             std::int32_t majorVersion);

} // namespace verda
