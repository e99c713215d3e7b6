#pragma once

#include "export/export_setup.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

/// Who the linkage program is, worked out once from its surroundings and the
/// host's function number: the folders of the series settings, the names in
/// its window and its file, and the constants of this linkage kind ("ST_G",
/// income tax, depreciation).
class LinkageIdentity {
public:
    static constexpr std::string_view kLinkageKind = "ST_G";
    static constexpr std::string_view kGyoumuPrefix = "ST14";
    static constexpr std::int32_t kFormatVersion = 1;
    static constexpr std::string_view kConnectedProgramVersion = "9.0.0";
    static constexpr std::string_view kMinimumVersion = "9.0.0";
    static constexpr std::int32_t kDataVersionMajor = 9;
    static constexpr std::string_view kTargetProgramName = "所得税のヴェルダ（減価償却）";

    /// `hostParameter` is the function number the tax-return application
    /// passed on the command line (0 when started alone).
    LinkageIdentity(const ExportSetup& setup, std::int32_t hostParameter);

    /// The accounting system's folder below the all-users application data
    /// folder (or the program folder when the system has none).
    const std::string& homeFolder() const { return homeFolder_; }
    /// The folder of "Verda.ini".
    const std::string& iniFolder() const { return iniFolder_; }
    /// "所得税のヴェルダ from " + product name + "（減価償却）".
    const std::string& windowCaption() const { return windowCaption_; }
    std::string_view targetProgramName() const { return kTargetProgramName; }
    std::string_view linkageKind() const { return kLinkageKind; }
    std::int32_t hostParameter() const { return hostParameter_; }
    /// The program was started by the tax-return application.
    bool startedByHost() const { return hostParameter_ != 0; }
    /// The host parameter when it is not 0, else 2.
    std::int32_t functionId() const { return functionId_; }
    const std::string& productName() const { return productName_; }
    const std::string& productVersion() const { return productVersion_; }
    std::string_view minimumVersion() const { return kMinimumVersion; }
    /// 2 for the "ST" kinds (the data selection's parameter).
    std::int32_t selectionGroup() const { return selectionGroup_; }
    /// "9".
    std::string dataVersionMajor() const { return std::to_string(kDataVersionMajor); }

private:
    std::string homeFolder_;
    std::string iniFolder_;
    std::string windowCaption_;
    std::int32_t hostParameter_ = 0;
    std::int32_t functionId_ = 2;
    std::string productName_;
    std::string productVersion_;
    std::int32_t selectionGroup_ = 1;
};

} // namespace verda
