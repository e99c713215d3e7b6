/*
 * Builds the refusal texts for folder paths the accounting system's files cannot keep. Each public
 * function finds the first offending character with a Shift-JIS check. When there is one, it wraps
 * the role, the path, the character with its code point and the allowed-character rule into one
 * message; otherwise it returns an empty string.
 */
#include "data/folder_name_check.h"

#include "common/utf8.h"
#include "platform/sjis.h"

#include <cstdio>
#include <optional>

namespace verda {

namespace {

/// The character as the message shows it: itself (a control character as
/// nothing but its code) and its code point.
std::string Shown(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Control characters get an empty glyph, so only their code shows; a tab, for example, shows
    // as U+0009.
    const std::string glyph = c < 0x20 || c == 0x7F ? std::string() : Utf8FromCodePoint(c);
    return "「" + glyph + "」（" + code + "）";
}

constexpr const char* kAllowedCharacters =
    "フォルダ名には、JIS X 0208の文字（JIS第1・第2水準の漢字、ひらがな、カタカナ、全角の英数字・"
    "記号）と半角の英数字・記号・カナを使用して下さい。";

std::string Problem(std::string_view role, std::string_view folder,
                    std::optional<char32_t> character, std::string_view where) {
    // No offending character means the folder may be used: empty text.
    if (!character) {
        return {};
    }
    std::string text(role);
    text += "のパスに、";
    text += where;
    text += "にそのまま保存できない文字";
    text += Shown(*character);
    text += "が含まれているため、このフォルダは使用できません。\r\r【";
    text += role;
    text += "】\r　";
    text += folder;
    text += "\r\r";
    text += kAllowedCharacters;
    return text;
}

} // namespace

// Database paths take the stricter JIS X 0208 check; settings paths only need to come back from
// Shift-JIS unchanged.
std::string DatabaseFolderProblem(std::string_view role, std::string_view folder) {
    return Problem(role, folder, FirstCharacterOutsideSjis0208(folder),
                   "財務システムのデータベース");
}

std::string SettingsFolderProblem(std::string_view role, std::string_view folder) {
    return Problem(role, folder, FirstCharacterWithoutSjisRoundTrip(folder),
                   "財務システムの設定ファイル");
}

std::string RegisteredFolderProblem(std::string_view folder) {
    const std::optional<char32_t> character = FirstCharacterOutsideSjis0208(folder);
    if (!character) {
        return {};
    }
    std::string text =
        "データリストに登録されているデータフォルダのパスに、財務システムのデータベース"
        "が読めない文字";
    text += Shown(*character);
    text += "が含まれているため、データリストのフォルダを照合できません。財務システムで、このデータ"
            "フォルダの場所を変更するか、登録を削除して下さい。\r\r【データフォルダ】\r　";
    text += folder;
    text += "\r\r";
    text += kAllowedCharacters;
    return text;
}

} // namespace verda
