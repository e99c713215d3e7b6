#include "wizard/output_file_check.h"

#include <string>

namespace verda {

namespace {

constexpr char kSeparator = '/';

std::string WithTrailingSeparator(std::string path) {
    if (path.empty() || path.back() != kSeparator) {
        path.push_back(kSeparator);
    }
    return path;
}

} // namespace

std::string OutputFileWarning(std::string_view text, std::string_view systemDrive) {
    if (text.empty() || text.back() == kSeparator) {
        return "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r";
    }
    const std::size_t slash = text.rfind(kSeparator);
    if (slash == std::string_view::npos) {
        return {};
    }
    const std::string folder(text.substr(0, slash + 1));
    if (WithTrailingSeparator(folder) != WithTrailingSeparator(std::string(systemDrive))) {
        return {};
    }
    return "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(" + std::string(systemDrive) + ")直下にﾌｧｲﾙは指定できません。\r" +
           "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r";
}

std::string ResolveOutputPath(std::string_view text, std::string_view documentsFolder) {
    if (text.find(kSeparator) != std::string_view::npos) {
        return std::string(text);
    }
    return WithTrailingSeparator(std::string(documentsFolder)) + std::string(text);
}

} // namespace verda
