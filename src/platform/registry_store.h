#pragma once

#include "platform/ini_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// Stands in for the local-machine root of the Windows registry: a text file
/// in the initialisation-file format whose section names are key paths below
/// the root, written with "\" ("/" is accepted too), and whose entries are
/// the string values of that key:
///
///     [SOFTWARE\Maker\KorvanZaimu09]
///     Product=Korvan財務
///     Version=9.1.2
///
/// Key paths and value names match without regard to ASCII letter case. A
/// section also makes every key above it exist. The file is Shift-JIS like
/// every other initialisation file (UTF-8 with a byte-order mark is read too).
class RegistryStore {
public:
    /// The store file: VERDA_REGISTRY when set and not empty, else
    /// /etc/verda/registry.ini.
    static std::filesystem::path defaultPath();

    /// Reads the store. A missing file is an empty registry; an unreadable
    /// one too, with the reason in error().
    explicit RegistryStore(std::filesystem::path file = defaultPath());

    /// Why the file could not be read; empty when it could (or is missing).
    const std::string& error() const { return error_; }

    /// True when the key exists (opening it would succeed).
    bool keyExists(std::string_view keyPath) const;

    /// Names of the key's direct subkeys, sorted by name without regard to
    /// ASCII letter case (the order Windows lists them in); empty when the
    /// key does not exist.
    std::vector<std::string> subKeys(std::string_view keyPath) const;

    /// The string value of the key; nullopt when the key or value is absent.
    std::optional<std::string> readString(std::string_view keyPath,
                                          std::string_view valueName) const;

    /// Sets a string value, creating the key; reaches the disk on flush().
    /// For installation tools and tests; the program itself only reads.
    void writeString(std::string_view keyPath, std::string_view valueName, std::string_view value);
    void flush();

private:
    std::string error_; // filled while file_ is built, so declared first
    IniFile file_;
};

} // namespace verda
