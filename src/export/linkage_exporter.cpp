#include "export/linkage_exporter.h"

#include "common/user_interaction.h"
#include "export/export_error.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace verda {
namespace {

constexpr const char* kSeriesSettingsFile = "Verda.ini";

// Assets between two counts shown in the progress window.
constexpr std::int64_t kAssetsPerReport = 500;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// HASUU_SYOUKYAKU of the tax-return application: "1" truncate, "2" raise,
// "3" round. A stored code the family does not name is reported as "1".
const char* RoundingCode(RoundingMode mode, bool codeKnown) {
    if (!codeKnown) {
        return "1";
    }
    switch (mode) {
    case RoundingMode::Truncate:
        return "1";
    case RoundingMode::HalfAwayFromZero:
        return "3";
    case RoundingMode::RoundUp:
        return "2";
    }
    return "1";
}

} // namespace

std::string_view SeriesSettingsSection(std::string_view linkageKind) {
    struct Entry {
        std::string_view kind;
        std::string_view section;
    };
    static constexpr Entry kSections[] = {
        {"HJ", "HOJINZEI"},       {"HJ_G", "HOJINZEI_G"},  {"SY", "SYOUHIZEI"},
        {"UG", "UTIWAKESYO"},     {"UG_G", "GAIKYOUSYO"},  {"ST", "SYOTOKUZEI"},
        {"ST_G", "SYOTOKUZEI_G"}, {"RC", "RENKETUNOUZEI"}, {"RC_G", "RENKETUNOUZEI_G"},
    };
    for (const Entry& e : kSections) {
        if (e.kind == linkageKind) {
            return e.section;
        }
    }
    return {};
}

LinkageExporter::LinkageExporter(const ExportSetup& setup, std::int32_t hostParameter,
                                 std::string hostOutputFile)
    : hostParameter_(hostParameter), outputFile_(std::move(hostOutputFile)) {
    std::string base = setup.commonAppDataFolder;
    if (base.empty()) {
        base = std::filesystem::path(setup.programPath).parent_path().string();
    }
    homeFolder_ = (std::filesystem::path(WithoutTrailingSeparator(base)) / setup.homeDir).string();
    iniFolder_ = (std::filesystem::path(homeFolder_) / "ini").string();
    std::error_code ignored;
    std::filesystem::create_directories(iniFolder_, ignored);

    productName_ = setup.productName;
    productVersion_ = setup.productVersion;
    windowCaption_ = "所得税のヴェルダ from " + productName_ + "（減価償却）";
    functionId_ = hostParameter_ != 0 ? hostParameter_ : 2;
    selectionGroup_ = 1;
    if (Contains(kLinkageKind, "ST")) {
        selectionGroup_ = 2;
    } else if (Contains(kLinkageKind, "SY")) {
        selectionGroup_ = 0;
    }
    ReadSeriesSettings();
}

LinkageExporter::~LinkageExporter() {
    try {
        SaveSeriesSettings();
    } catch (const std::exception&) {
        // The settings only remember the last choices; losing them must not
        // take the program down while it closes.
    }
}

void LinkageExporter::ReadSeriesSettings() {
    const std::string_view section = SeriesSettingsSection(kLinkageKind);
    if (section.empty()) {
        return;
    }
    std::optional<IniFile> ini;
    try {
        ini.emplace(std::filesystem::path(iniFolder_) / kSeriesSettingsFile);
    } catch (const IniFileError&) {
        // The settings only remember the last choices: an unreadable file
        // reads as an empty one, as a missing one does.
    }
    const auto read = [&](std::string_view key) {
        return ini ? ini->readString(section, key) : std::string();
    };
    dataName_ = read("DATA");
    conditions_.clientName = read("KOMONSAKI");
    if (hostParameter_ == 0) {
        outputFile_ = read("EXPORTFILE");
    }
}

void LinkageExporter::SaveSeriesSettings() {
    const std::string_view section = SeriesSettingsSection(kLinkageKind);
    if (section.empty()) {
        return;
    }
    IniFile ini(std::filesystem::path(iniFolder_) / kSeriesSettingsFile);
    ini.writeString(section, "DATA", dataName_);
    ini.writeString(section, "KOMONSAKI", conditions_.clientName);
    if (hostParameter_ == 0) {
        ini.writeString(section, "EXPORTFILE", outputFile_);
    }
    ini.flush();
}

void LinkageExporter::SetSystemNode(XmlDocumentWriter& doc) {
    const XmlDocumentWriter::Node root = doc.CreateRoot("REPORT", "");
    const XmlDocumentWriter::Node system = doc.AddNode(root, "SYSTEM");
    doc.AddTextNode(system, "GYOUMUPREFIX", kGyoumuPrefix);
    doc.AddTextNode(system, "VERSION", std::to_string(kFormatVersion));
    doc.AddTextNode(system, "FUNCTIONID", std::to_string(functionId_));
    doc.AddTextNode(system, "CONNECTEDPROGRAMVER", kConnectedProgramVersion);
    doc.AddTextNode(system, "PROGRAMNAME", productName_);
    doc.AddTextNode(system, "PROGRAMVER", productVersion_);
}

void LinkageExporter::SetBasicNode(XmlDocumentWriter& doc) {
    const XmlDocumentWriter::Node basic = doc.AddNode({}, "BASIC");
    doc.AddTextNode(basic, "KOMONSAKINAME", conditions_.clientName);
    if (kGyoumuPrefix == "ST14") {
        if (functionId_ == 2 || functionId_ == 4) {
            doc.AddTextNode(basic, "JIGYOUNENDOFROM",
                            conditions_.period.periodStart.toCompactText());
            doc.AddTextNode(basic, "JIGYOUNENDOTO", conditions_.period.periodEnd.toCompactText());
            doc.AddTextNode(basic, "HASUU_SYOUKYAKU",
                            RoundingCode(conditions_.period.depreciationRounding,
                                         conditions_.roundingCodeKnown));
            return;
        }
        if (functionId_ == 1 || functionId_ == 3) {
            doc.AddTextNode(basic, "AOSIROKUBUN", "1");
            doc.AddTextNode(basic, "JIGYOUNENDOFROM",
                            conditions_.period.periodStart.toCompactText());
            doc.AddTextNode(basic, "JIGYOUNENDOTO", conditions_.period.periodEnd.toCompactText());
            doc.AddTextNode(basic, "SYOTOKUSYURUI", std::to_string(conditions_.incomeKind));
            return;
        }
    }
    throw ExportError("業務Prefixが条件に加えられていません。", 256,
                      "SetBasicNode(BASICﾉｰﾄﾞを作成)");
}

void LinkageExporter::ReportAssetsDone(std::int64_t count) {
    if (interaction_ == nullptr || count - lastReported_ < kAssetsPerReport) {
        return;
    }
    lastReported_ = count;
    interaction_->reportAssetsDone(count);
}

ExportResult LinkageExporter::RunExport(UserInteraction& ui) {
    struct InteractionScope {
        LinkageExporter& exporter;
        ~InteractionScope() { exporter.interaction_ = nullptr; }
    } scope{*this};
    interaction_ = &ui;
    lastReported_ = 0;
    try {
        try {
            AtomicFileWriter file(outputFile_);
            XmlDocumentWriter doc("1.0", "Shift_JIS", "", file);
            SetSystemNode(doc);
            SetBasicNode(doc);
            SetDataNode(doc);
            doc.Finish();
            file.commit();
        } catch (const std::system_error& e) {
            // The temporary file is gone; the target is as it was.
            throw FileError(e.code().value(), "中間ファイルを書き込めませんでした。", outputFile_);
        }
        return ExportResult::Success;
    } catch (const ExportError& e) {
        const bool notice = e.code() == 6 || e.code() == 16;
        ui.ask({notice ? MessageKind::Information : MessageKind::Error,
                std::string(e.what()) + "\r" + e.detail() + "\r",
                Buttons::Ok,
                {},
                Answer::Ok});
        return notice ? ExportResult::Notice : ExportResult::Failed;
    }
}

} // namespace verda
