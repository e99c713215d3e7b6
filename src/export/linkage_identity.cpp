/*
 * Works out the identity once at construction: the folders from the setup paths, the names, the
 * window caption, the function id and the selection group.
 */
#include "export/linkage_identity.h"

#include "platform/paths.h"

#include <filesystem>

namespace verda {
namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

LinkageIdentity::LinkageIdentity(const ExportSetup& setup, std::int32_t hostParameter)
    : hostParameter_(hostParameter) {
    std::string base = setup.commonAppDataFolder;
    // Without an all-users data folder, the program's own folder is the base.
    if (base.empty()) {
        base = std::filesystem::path(setup.programPath).parent_path().string();
    }
    homeFolder_ = (std::filesystem::path(WithoutTrailingSeparator(base)) / setup.homeDir).string();
    iniFolder_ = (std::filesystem::path(homeFolder_) / "ini").string();
    productName_ = setup.productName;
    productVersion_ = setup.productVersion;
    windowCaption_ = "所得税のヴェルダ from " + productName_ + "（減価償却）";
    // A host parameter of 0, a standalone start, gives function id 2.
    functionId_ = hostParameter_ != 0 ? hostParameter_ : 2;
    // With kLinkageKind "ST_G" the first test holds, so the group is 2; a kind matching neither
    // test keeps the default 1.
    if (Contains(kLinkageKind, "ST")) {
        selectionGroup_ = 2;
    } else if (Contains(kLinkageKind, "SY")) {
        selectionGroup_ = 0;
    }
}

} // namespace verda
