#pragma once

#include <string>
#include <string_view>

namespace verda {

class LinkageIdentity;

/// The series settings of this linkage kind in "Verda.ini" (section
/// SYOTOKUZEI_G in the ini folder): what the programs of the series remember
/// of the last run. They are loaded when the program starts and saved once
/// when it ends, by its session; nothing else reads or writes them.
struct SeriesSettings {
    /// DATA: kept as it was read.
    std::string dataName;
    /// KOMONSAKI: the trade name of the data set handed over last.
    std::string clientName;
    /// EXPORTFILE: the intermediate file named last; written only when the
    /// program was started alone.
    std::string exportFile;
};

/// Reads the series settings, creating the ini folder when it is missing. A
/// missing or unreadable file reads as empty settings.
SeriesSettings LoadSeriesSettings(const LinkageIdentity& identity);

/// Writes DATA, KOMONSAKI and, when the program was started alone,
/// EXPORTFILE. Throws IniFileError when the file cannot be written.
void SaveSeriesSettings(const LinkageIdentity& identity, const SeriesSettings& settings);

/// The output file a program starts with: started alone, EXPORTFILE of the
/// series settings; started by the host, the path the host passed.
std::string StartingOutputFile(const LinkageIdentity& identity, const SeriesSettings& settings,
                               const std::string& hostOutputFile);

/// Section of "Verda.ini" for a linkage kind ("ST_G" → "SYOTOKUZEI_G");
/// empty for a kind outside the family.
std::string_view SeriesSettingsSection(std::string_view linkageKind);

} // namespace verda
