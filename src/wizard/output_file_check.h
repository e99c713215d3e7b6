#pragma once

#include <string>
#include <string_view>

namespace verda {

/// The check made when the person leaves the output-file page. Returns the
/// warning to show, or empty when the text may be used:
/// - empty, or ending in a folder separator (no file name): "中間ﾌｧｲﾙが指定
///   されていません。..."
/// - a file directly in the system drive's root (its folder part, with a
///   trailing separator, equals systemDrive with a trailing separator; exact
///   comparison): "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(<systemDrive>)直下にﾌｧｲﾙは指定できません。..."
/// Neither the folder's existence nor write access is tested here.
std::string OutputFileWarning(std::string_view text, std::string_view systemDrive);

/// The path handed to the exporter: a text without folder part is put into
/// documentsFolder; any other text is taken unchanged.
std::string ResolveOutputPath(std::string_view text, std::string_view documentsFolder);

} // namespace verda
