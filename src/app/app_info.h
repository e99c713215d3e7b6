#pragma once

#include "app/framework_settings.h"
#include "data/application_info.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

/// Result of LoadAppInfo.
enum class AppInfoResult : std::int32_t {
    Read = 1,
    /// No such file; the information is untouched.
    Missing = 0,
    /// "OEM" of [Application] absent or empty (also when the section is
    /// missing): the information is reset to its built-in values (empty
    /// texts, integers 0, "DataListCnt" 120).
    NoOem = -1,
    /// The file exists but could not be read; the information is untouched.
    Unreadable = -10,
};

/// Reads "AppInfo.ini" from the folder of programPath (the program file's
/// path) into info. Integer keys that are absent or not decimal integers take
/// 0 ("DataListCnt" 120). Never throws.
AppInfoResult LoadAppInfo(std::string_view programPath, ApplicationInfo& info);

/// 1 when the OEM identifier is exactly "OstrelData" (letter case counts),
/// else 0.
std::uint8_t OemFlagFor(std::string_view oem);

/// The framework's copy of the application information: the OEM flag, the
/// names and folders the framework uses, the initial data file names of data
/// kinds 11, 21, 22, 23 and 31 ("DataInitFile" formatted with the kind), and
/// the three colours, replaced by the OEM colours when the OEM flag is 1 or 2.
FrameworkSettings ApplyAppInfo(const ApplicationInfo& info);

/// Formats a file name pattern that holds one integer placeholder in a
/// printf-like format: "%d" with optional "-", width and ".precision"
/// (minimum digits, zero-padded), e.g. "ZINIT%.2d.FDB" with 1 gives
/// "ZINIT01.FDB"; "%%" is a percent sign. A pattern with another
/// placeholder, or with more than one, gives an empty text.
std::string FormatDataFileName(std::string_view pattern, std::int32_t value);

} // namespace verda
