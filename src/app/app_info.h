#pragma once

#include "app/framework_settings.h"
#include "data/application_info.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

/// Results of LoadAppInfo.
inline constexpr std::int32_t kAppInfoRead = 1;
inline constexpr std::int32_t kAppInfoMissing = 0;
inline constexpr std::int32_t kAppInfoNoOem = -1;
inline constexpr std::int32_t kAppInfoUnreadable = -10;

/// Reads "AppInfo.ini" from the folder of programPath (the program file's
/// path) into info. Results:
///  1   read;
///  0   no such file, info untouched;
/// -1   "OEM" of [Application] absent or empty (also when the section is
///      missing): info is reset to its built-in values (empty texts, integers
///      0, "DataListCnt" 120);
/// -10  the file exists but could not be read, info untouched.
/// Integer keys that are absent or not decimal integers take 0 ("DataListCnt"
/// 120). Never throws.
std::int32_t LoadAppInfo(std::string_view programPath, ApplicationInfo& info);

/// 1 when the OEM identifier is exactly "OstrelData" (letter case counts),
/// else 0.
std::uint8_t OemFlagFor(std::string_view oem);

/// The framework's copy of the application information: the OEM flag, the
/// names and folders the framework uses, the initial data file names of data
/// kinds 11, 21, 22, 23 and 31 ("DataInitFile" formatted with the kind), and
/// the three colours, replaced by the OEM colours when the OEM flag is 1 or 2.
FrameworkSettings ApplyAppInfo(const ApplicationInfo& info);

/// Formats a file name pattern that holds one integer placeholder in the
/// printf-like style: "%d" with optional "-", width and ".precision"
/// (minimum digits, zero-padded), e.g. "ZINIT%.2d.FDB" with 1 gives
/// "ZINIT01.FDB"; "%%" is a percent sign. A pattern with another
/// placeholder, or with more than one, gives an empty text.
std::string FormatDataFileName(std::string_view pattern, std::int32_t value);

} // namespace verda
