#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

class RegistryStore;

/// The subkey of the installed accounting system among the subkeys of the
/// maker's registry key: walking from the last subkey to the first, the first
/// whose name, lower-cased, contains the lower-cased `zaimuRegKey` followed
/// by the major version as two digits (prefix "KorvanZaimu", major 9:
/// "korvanzaimu09"). Nothing when none matches.
std::optional<std::string> FindProductSubkey(const std::vector<std::string>& subkeys,
                                             std::string_view zaimuRegKey,
                                             std::int32_t majorVersion);

/// A string value of the installed accounting system ("Product" or
/// "Version"): below the local-machine key `applicationRegKey` (RegKey of
/// section "Application"), in the subkey `FindProductSubkey` chooses with
/// `zaimuRegKey` (RegKey of section "Zaimu") and major version 9. Empty when
/// the key, a matching subkey or the value is missing.
std::string ReadInstalledProductValue(const RegistryStore& registry,
                                      std::string_view applicationRegKey,
                                      std::string_view zaimuRegKey, std::string_view valueName);

} // namespace verda
