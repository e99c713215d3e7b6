/*
 * Maps registry-style key paths onto the sections of the initialisation file held in file_. Every
 * lookup canonicalises the requested path and each section name with CanonicalKey before comparing
 * them, so a section's separators and letter case never have to match the caller's. Each call
 * scans all sections. writeString reuses the first section whose canonical name matches; otherwise
 * it adds a section spelt as TidyKey gives it.
 */
#include "platform/registry_store.h"

#include "common/ascii_case.h"

#include <cstdlib>
#include <map>

namespace verda {
namespace {

/// The key path as written, with "\" separators and no empty components.
std::string TidyKey(std::string_view path) {
    // A separator is added only after a component, so leading and doubled separators vanish:
    // "/SOFTWARE//Maker\" becomes "SOFTWARE\Maker".
    std::string key;
    for (const char c : path) {
        if (c == '\\' || c == '/') {
            if (!key.empty() && key.back() != '\\') {
                key += '\\';
            }
            continue;
        }
        key += c;
    }
    if (!key.empty() && key.back() == '\\') {
        key.pop_back();
    }
    return key;
}

/// Upper-cased (ASCII) key path with "\" separators, no empty components.
std::string CanonicalKey(std::string_view path) {
    return AsciiUpper(TidyKey(path));
}

IniFile OpenStore(const std::filesystem::path& file, std::string& error) {
    try {
        return IniFile(file);
    } catch (const IniFileError& e) {
        // An unreadable store reads as empty and cannot be written.
        error = e.what();
        return IniFile(std::filesystem::path());
    }
}

} // namespace

std::filesystem::path RegistryStore::defaultPath() {
    const char* own = std::getenv("VERDA_REGISTRY");
    // An empty VERDA_REGISTRY counts as unset.
    return own && *own ? std::filesystem::path(own) : "/etc/verda/registry.ini";
}

RegistryStore::RegistryStore(std::filesystem::path file) : file_(OpenStore(file, error_)) {}

bool RegistryStore::keyExists(std::string_view keyPath) const {
    const std::string key = CanonicalKey(keyPath);
    if (key.empty()) {
        return true; // the root itself
    }
    for (const auto& section : file_.sections()) {
        const std::string name = CanonicalKey(section);
        // The appended "\" stops "SOFT" from matching a section "SOFTWARE\X", while "SOFTWARE"
        // matches "SOFTWARE\Maker\X".
        if (name == key || name.rfind(key + "\\", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> RegistryStore::subKeys(std::string_view keyPath) const {
    const std::string key = CanonicalKey(keyPath);
    // The root has no prefix, so every non-empty section lies below it.
    const std::string prefix = key.empty() ? std::string() : key + "\\";
    // Each child once, by its canonical name, with the first spelling.
    std::map<std::string, std::string> children;
    for (const auto& section : file_.sections()) {
        const std::string tidy = TidyKey(section);
        const std::string name = AsciiUpper(tidy);
        // Skips the key's own section and every section not below it.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const auto end = tidy.find('\\', prefix.size());
        // When no further "\" follows, end is npos and substr takes the rest: under "SOFTWARE",
        // the section "Software\Maker\X" gives "Maker".
        const std::string child = tidy.substr(prefix.size(), end - prefix.size());
        // try_emplace keeps the first spelling, and the map's key order gives the case-blind
        // sorting.
        children.try_emplace(AsciiUpper(child), child);
    }
    std::vector<std::string> names;
    names.reserve(children.size());
    for (auto& [canonical, child] : children) {
        names.push_back(std::move(child));
    }
    return names;
}

std::optional<std::string> RegistryStore::readString(std::string_view keyPath,
                                                     std::string_view valueName) const {
    const std::string key = CanonicalKey(keyPath);
    for (const auto& section : file_.sections()) {
        if (CanonicalKey(section) != key) {
            continue;
        }
        // Sections spelt differently ("A/B" and "a\b") are the same key.
        if (file_.valueExists(section, valueName)) {
            // The first matching section that holds the value answers; a value missing there is
            // still looked for in later spellings of the key.
            return file_.readString(section, valueName);
        }
    }
    return std::nullopt;
}

void RegistryStore::writeString(std::string_view keyPath, std::string_view valueName,
                                std::string_view value) {
    const std::string key = CanonicalKey(keyPath);
    for (const auto& section : file_.sections()) {
        if (CanonicalKey(section) == key) {
            file_.writeString(section, valueName, value);
            return;
        }
    }
    // No section matches, so a new one is added with the caller's path tidied and its letter case
    // kept.
    file_.writeString(TidyKey(keyPath), valueName, value);
}

void RegistryStore::flush() {
    file_.flush();
}

} // namespace verda
