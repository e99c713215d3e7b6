/*
 * Maps a linkage kind to its section of "Verda.ini" in the ini folder and reads or writes the keys
 * DATA, KOMONSAKI and EXPORTFILE there. Loading falls back to empty settings when the kind has no
 * section or the file cannot be opened, while saving lets the file's errors through.
 */
#include "export/series_settings.h"

#include "export/linkage_identity.h"
#include "platform/ini_file.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace verda {
namespace {

constexpr const char* kSeriesSettingsFile = "Verda.ini";

} // namespace

std::string_view SeriesSettingsSection(std::string_view linkageKind) {
    struct Entry {
        std::string_view kind;
        std::string_view section;
    };
    // A kind not in this table gives an empty section, so loading returns default settings and
    // saving writes nothing.
    static constexpr Entry kSections[] = {
        {"HJ", "HOJINZEI"},       {"HJ_G", "HOJINZEI_G"},  {"SY", "SYOUHIZEI"},
        {"UG", "UTIWAKESYO"},     {"UG_G", "GAIKYOUSYO"},  {"ST", "SYOTOKUZEI"},
        {"ST_G", "SYOTOKUZEI_G"}, {"RC", "RENKETUNOUZEI"}, {"RC_G", "RENKETUNOUZEI_G"},
    };
    for (const Entry& e : kSections) {
        if (e.kind == linkageKind) {
            return e.section;
        }
    }
    return {};
}

SeriesSettings LoadSeriesSettings(const LinkageIdentity& identity) {
    std::error_code ignored;
    // Errors here are ignored: loading goes on and reads whatever the file gives.
    std::filesystem::create_directories(identity.iniFolder(), ignored);
    SeriesSettings settings;
    const std::string_view section = SeriesSettingsSection(identity.linkageKind());
    if (section.empty()) {
        return settings;
    }
    std::optional<IniFile> ini;
    try {
        ini.emplace(std::filesystem::path(identity.iniFolder()) / kSeriesSettingsFile);
    } catch (const IniFileError&) {
        // The settings only remember the last choices: an unreadable file
        // reads as an empty one, as a missing one does.
        return settings;
    }
    settings.dataName = ini->readString(section, "DATA");
    settings.clientName = ini->readString(section, "KOMONSAKI");
    settings.exportFile = ini->readString(section, "EXPORTFILE");
    return settings;
}

void SaveSeriesSettings(const LinkageIdentity& identity, const SeriesSettings& settings) {
    const std::string_view section = SeriesSettingsSection(identity.linkageKind());
    if (section.empty()) {
        return;
    }
    IniFile ini(std::filesystem::path(identity.iniFolder()) / kSeriesSettingsFile);
    ini.writeString(section, "DATA", settings.dataName);
    ini.writeString(section, "KOMONSAKI", settings.clientName);
    // Started by the host, the stored EXPORTFILE is left as it was, so the host's path never
    // replaces the remembered one.
    if (!identity.startedByHost()) {
        ini.writeString(section, "EXPORTFILE", settings.exportFile);
    }
    ini.flush();
}

std::string StartingOutputFile(const LinkageIdentity& identity, const SeriesSettings& settings,
                               const std::string& hostOutputFile) {
    // Matches the save rule: a host start uses the host's path, and a lone start uses EXPORTFILE.
    return identity.startedByHost() ? hostOutputFile : settings.exportFile;
}

} // namespace verda
