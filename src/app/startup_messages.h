#pragma once

#include "app/app_info.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

// The fatal texts of the start-up. Line breaks are single "\r" characters.

/// The message for a LoadAppInfo result that keeps the program from running;
/// empty for Read.
std::string AppInfoFailureMessage(AppInfoResult loadResult);

/// "起動情報の初期化に失敗しました。アプリケーションを強制終了します。": the
/// exporter could not name its target program.
std::string ExporterFailureMessage();

/// The installed accounting system is older than required (or its version
/// cannot be read): names its title ("AppTitle" of [Zaimu]) and the required
/// version, then "アプリケーションを強制終了します。".
std::string VersionMismatchMessage(std::string_view accountingTitle,
                                   std::string_view requiredVersion);

/// "アプリケーションの初期化に失敗しました。\r%sを終了します。" with the
/// component title in the placeholder; during start-up, before the title is
/// set, "アプリケーション" stands there (ShownComponentTitle).
std::string InitializationFailureMessage(std::string_view componentTitle);

/// The question's first sentence: the text up to and including the first
/// "。", or up to the first line break when that comes earlier; the whole
/// text when it has neither. The batch program ends with it where the wizard
/// would offer the data selection again.
std::string FirstSentence(std::string_view text);

} // namespace verda
