/*
 * Finds a string value of the installed accounting system in the registry:
 * ReadInstalledProductValue lists the subkeys of the application key, FindProductSubkey picks one
 * by name and major version, and the value is read below it. Each missing step gives an empty
 * text.
 */
#include "export/installed_product.h"

#include "common/ascii_case.h"
#include "export/linkage_identity.h"
#include "platform/registry_store.h"

#include <cstdio>

namespace verda {
std::optional<std::string> FindProductSubkey(const std::vector<std::string>& subkeys,
                                             std::string_view zaimuRegKey,
                                             std::int32_t majorVersion) {
    char major[16];
    // "%.2d" pads the major version to two digits, so 9 gives "09"; larger numbers keep all their
    // digits.
    std::snprintf(major, sizeof major, "%.2d", majorVersion);
    const std::string wanted = AsciiLower(zaimuRegKey) + major;
    // Walking backwards makes the last matching subkey in the list win.
    for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) {
        if (AsciiLower(*it).find(wanted) != std::string::npos) {
            return *it;
        }
    }
    return std::nullopt;
}

std::string ReadInstalledProductValue(const RegistryStore& registry,
                                      std::string_view applicationRegKey,
                                      std::string_view zaimuRegKey, std::string_view valueName) {
    if (!registry.keyExists(applicationRegKey)) {
        return {};
    }
    const auto subkey = FindProductSubkey(registry.subKeys(applicationRegKey), zaimuRegKey,
                                          LinkageIdentity::kDataVersionMajor);
    if (!subkey) {
        return {};
    }
    const std::string path = std::string(applicationRegKey) + "\\" + *subkey;
    return registry.readString(path, valueName).value_or(std::string());
}

} // namespace verda
