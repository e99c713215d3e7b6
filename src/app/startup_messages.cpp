/*
 * Builds the Japanese texts that end the start-up, joined by single "\r" breaks, and cuts a
 * question down to its first sentence by byte offsets in UTF-8 text.
 */
#include "app/startup_messages.h"

#include "data/app_context.h"

namespace verda {

std::string AppInfoFailureMessage(AppInfoResult loadResult) {
    switch (loadResult) {
    case AppInfoResult::Read:
        return {};
    case AppInfoResult::Missing:
        return "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\r"
               "アプリケーションを強制終了します。";
    case AppInfoResult::NoOem:
        return "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\r"
               "アプリケーションを強制終了します。";
    // Unreadable shares the fallback return below with any value outside the enumeration.
    case AppInfoResult::Unreadable:
        break;
    }
    return "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\r"
           "アプリケーションを強制終了します。";
}

std::string ExporterFailureMessage() {
    return "起動情報の初期化に失敗しました。アプリケーションを強制終了します。";
}

std::string VersionMismatchMessage(std::string_view accountingTitle,
                                   std::string_view requiredVersion) {
    std::string text = "このアプリケーションはインストールされている「";
    text += accountingTitle;
    text += "」のバージョンに対応していません。";
    text += "\r";
    text += "バージョン:";
    text += requiredVersion;
    text += "以降をインストールしてください。";
    text += "\r";
    text += "\r";
    text += "アプリケーションを強制終了します。";
    return text;
}

std::string InitializationFailureMessage(std::string_view componentTitle) {
    // The placeholder name comes from ShownComponentTitle, not from the raw title.
    return "アプリケーションの初期化に失敗しました。\r" + ShownComponentTitle(componentTitle) +
           "を終了します。";
}

std::string FirstSentence(std::string_view text) {
    static constexpr std::string_view kFullStop = "。";
    // Positions are byte offsets and the full stop is three bytes, hence stop + kFullStop.size();
    // "A。B\rC" gives stop 1 before break 5, so "A。", while "AB\rC。" meets the break at 2 first, so
    // "AB".
    const std::size_t stop = text.find(kFullStop);
    const std::size_t lineBreak = text.find_first_of("\r\n");
    if (stop != std::string_view::npos &&
        (lineBreak == std::string_view::npos || stop < lineBreak)) {
        return std::string(text.substr(0, stop + kFullStop.size()));
    }
    if (lineBreak != std::string_view::npos) {
        return std::string(text.substr(0, lineBreak));
    }
    return std::string(text);
}

} // namespace verda
