/*
 * Finds the Linux counterparts of Windows special folders and machine facts from environment
 * variables, the passwd database, /proc/self/exe, the XDG user-dirs file and uname. Several folder
 * functions first take a VERDA_ variable when it is set and not empty, then fall back to the
 * platform source, and trim trailing separators through the path helpers. A failure gives an empty
 * text, zeros or a fixed fallback instead of an exception.
 */
#include "platform/known_folders.h"

#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string_view>
#include <sys/utsname.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace verda {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give "", so callers cannot tell them apart.
    return value ? value : "";
}

std::string HomeFolder() {
    // $HOME wins even when it differs from the passwd entry, which is only the fallback.
    if (std::string home = Env("HOME"); !home.empty()) {
        return home;
    }
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

/// XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs (lines such as
/// XDG_DOCUMENTS_DIR="$HOME/Dokumente"); empty when not set there.
std::string UserDirsDocuments(const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = JoinPath(home, ".config");
    }
    std::ifstream in(JoinPath(config, "user-dirs.dirs"));
    std::string line;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // rfind(kKey, 0) is a prefix test, so an indented or commented-out line is skipped, and
        // the first matching line wins.
        if (line.rfind(kKey, 0) != 0) {
            continue;
        }
        std::string value = line.substr(kKey.size());
        // Only one pair of surrounding double quotes is taken off; e.g. "$HOME/Dokumente" in
        // quotes, with home /home/a, becomes /home/a/Dokumente after substr(5) drops the five
        // characters of "$HOME".
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        return value;
    }
    return {};
}

} // namespace

std::string ProgramPath() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The error_code overload turns a failed read (no /proc, say) into "" instead of an exception.
    return ec ? std::string() : path.string();
}

std::string ProgramFolder() {
    // An empty ProgramPath has no separator, so ParentFolder gives "" too.
    return ParentFolder(ProgramPath());
}

std::string ApplicationProgramPath() {
    const std::string path = ProgramPath();
    const std::string own = Env("VERDA_PROGRAM_DIR");
    if (own.empty()) {
        return path;
    }
    // Only the executable's file name is kept; e.g. /usr/bin/verda with
    // VERDA_PROGRAM_DIR=/opt/verda/ gives /opt/verda/verda.
    return JoinPath(WithoutTrailingSeparator(own), FileNamePart(path));
}

std::string CommonAppDataFolder() {
    const std::string own = Env("VERDA_COMMON_APPDATA");
    return WithoutTrailingSeparator(own.empty() ? "/var/lib/verda" : own);
}

std::string DocumentsFolder() {
    if (const std::string own = Env("VERDA_DOCUMENTS"); !own.empty()) {
        return WithoutTrailingSeparator(own);
    }
    const std::string home = HomeFolder();
    std::string xdg = Env("XDG_DOCUMENTS_DIR");
    // With no home folder, user-dirs.dirs is not read, and without XDG_DOCUMENTS_DIR the result is
    // empty.
    if (xdg.empty() && !home.empty()) {
        xdg = UserDirsDocuments(home);
    }
    if (!xdg.empty()) {
        return WithoutTrailingSeparator(xdg);
    }
    return home.empty() ? std::string() : JoinPath(home, "Documents");
}

std::string TempFolder() {
    const std::string temp = Env("TEMP");
    // Also empty when TEMP is unset, since FolderExists refuses an empty path.
    return FolderExists(temp) ? WithoutTrailingSeparator(temp) : std::string();
}

std::string SystemFolder() {
    return "/usr/lib";
}

std::string SystemDrive() {
    return "/";
}

std::string UserName() {
    // When the entry needs more than this 16 KiB buffer, getpwuid_r fails and the name comes from
    // $USER.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name) {
        return found->pw_name;
    }
    return Env("USER");
}

std::string ComputerName() {
    char name[256] = {};
    // Passing the size minus one keeps the zeroed last byte, so a truncated name still ends in a
    // terminator.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "PCNAME-ERROR";
    }
    return name;
}

OsVersion GetOsVersion() {
    OsVersion version;
    utsname info{};
    if (::uname(&info) != 0) {
        return version;
    }
    version.text = std::string(info.sysname) + " " + info.release;
    // Release texts look like "6.1.0-18-amd64".
    int* const parts[] = {&version.major, &version.minor, &version.build};
    std::string_view release = info.release;
    // Each part takes at most six digits and the loop stops at a part without digits or not
    // followed by '.', leaving the rest 0; e.g. "6.1.0-18-amd64" gives 6, 1, 0, stopping at '-'.
    for (int* part : parts) {
        std::size_t digits = 0;
        while (digits < release.size() && digits < 6 && release[digits] >= '0' &&
               release[digits] <= '9') {
            *part = *part * 10 + (release[digits] - '0');
            ++digits;
        }
        if (digits == 0 || digits >= release.size() || release[digits] != '.') {
            break;
        }
        release.remove_prefix(digits + 1);
    }
    return version;
}

} // namespace verda
