/*
 * Checks the intermediate file before it is written. OutputPlaceProblem tests the path and its
 * folder, and each warning it returns ends with the same request to choose another name.
 * ClientNameInFile reads the client name stored in an existing file, converting it from Shift_JIS
 * and undoing its XML escapes. SameClientName compares two names with their escapes undone, and
 * ReplaceOtherClientQuestion words the overwrite question.
 */
#include "wizard/output_file_check.h"

#include "platform/sjis.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace verda {

namespace {

constexpr const char* kTryAgain = "\r別のﾌｧｲﾙ名を指定してから[次へ]をｸﾘｯｸしてください。";

/// Undoes the XML escapes of a text, as often as the text carries them.
std::string Unescaped(std::string text) {
    // &amp; comes last among the entities, so within one pass "&amp;lt;" becomes "&lt;" and is not
    // decoded further.
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // There are at most four passes, and the loop stops after the first pass that changes nothing.
    // For example, "&amp;amp;lt;" becomes "&amp;lt;", then "&lt;", then "<", and the fourth pass
    // finds nothing to change.
    for (int round = 0; round < 4; ++round) {
        std::string out;
        out.reserve(text.size());
        bool changed = false;
        for (std::size_t i = 0; i < text.size();) {
            bool replaced = false;
            if (text[i] == '&') {
                for (const auto& [entity, plain] : kEntities) {
                    if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                        out += plain;
                        i += std::char_traits<char>::length(entity);
                        replaced = changed = true;
                        break;
                    }
                }
            }
            if (!replaced) {
                out += text[i++];
            }
        }
        text = std::move(out);
        if (!changed) {
            break;
        }
    }
    return text;
}

} // namespace

std::string OutputPlaceProblem(const std::string& path) {
    namespace fs = std::filesystem;
    // The error_code overloads do not throw; when a query fails it reports false.
    std::error_code error;
    const fs::path file(path);
    if (fs::is_directory(file, error)) {
        return "中間ﾌｧｲﾙ " + path + " はﾌｫﾙﾀﾞです。" + kTryAgain;
    }
    const fs::path folder = file.parent_path();
    // A folder that cannot be queried is reported as missing.
    if (!fs::exists(folder, error)) {
        return "中間ﾌｧｲﾙの保存先ﾌｫﾙﾀﾞ " + folder.string() + " がありません。" + kTryAgain;
    }
    if (!fs::is_directory(folder, error)) {
        return "中間ﾌｧｲﾙの保存先 " + folder.string() + " はﾌｫﾙﾀﾞではありません。" + kTryAgain;
    }
    // The file is written beside itself and then moved into place, so the
    // folder must take new files; an existing file must be replaceable.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "中間ﾌｧｲﾙの保存先ﾌｫﾙﾀﾞ " + folder.string() + " に書き込む権限がありません。" +
               kTryAgain;
    }
    return {};
}

std::optional<std::string> ClientNameInFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // The whole file is read as raw bytes, because the name is converted only after it is cut out.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::string kOpen = "<KOMONSAKINAME>";
    static const std::string kClose = "</KOMONSAKINAME>";
    const std::size_t start = bytes.find(kOpen);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    // The closing tag is searched for only after the first opening tag.
    const std::size_t end = bytes.find(kClose, start + kOpen.size());
    if (end == std::string::npos) {
        return std::nullopt;
    }
    // Only the bytes between the tags are converted, with lenient Shift_JIS decoding, and then
    // unescaped.
    return Unescaped(SjisToUtf8Lenient(
        std::string_view(bytes).substr(start + kOpen.size(), end - start - kOpen.size())));
}

bool SameClientName(const std::string& inFile, const std::string& current) {
    // Both sides are unescaped, so "A&amp;B" in the file matches a current name of "A&B".
    return Unescaped(inFile) == Unescaped(current);
}

std::string ReplaceOtherClientQuestion(const std::string& path, const std::string& fileClient) {
    return "中間ﾌｧｲﾙ " + path + " には別の顧問先（" + fileClient +
           "）のﾃﾞｰﾀが保存されています。\r上書きしてもよろしいですか？";
}

} // namespace verda
