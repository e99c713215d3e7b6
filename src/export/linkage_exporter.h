#pragma once

#include "export/export_conditions.h"
#include "export/export_setup.h"
#include "export/xml_document_writer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verda {

class UserInteraction;

/// Result of `LinkageExporter::RunExport`.
enum class ExportResult : std::int32_t {
    Success = 1,
    /// Ended with a notice (export error codes 6 and 16); nothing written.
    Notice = 3,
    /// Failed with an export error; nothing written.
    Failed = 4,
};

/// Base of the exporters of the linkage family: the program's identity, the
/// series settings file "Verda.ini", the linkage conditions and the two header
/// blocks of the intermediate file. A derived class writes the body.
///
/// The series settings are read when the exporter is created and written when
/// it is destroyed (or by `SaveSeriesSettings`).
class LinkageExporter {
public:
    static constexpr std::string_view kLinkageKind = "ST_G";
    static constexpr std::string_view kGyoumuPrefix = "ST14";
    static constexpr std::int32_t kFormatVersion = 1;
    static constexpr std::string_view kConnectedProgramVersion = "9.0.0";
    static constexpr std::string_view kMinimumVersion = "9.0.0";
    static constexpr std::int32_t kDataVersionMajor = 9;
    static constexpr std::string_view kTargetProgramName = "所得税のヴェルダ（減価償却）";

    /// `hostParameter` is the function number the tax-return application
    /// passed on the command line (0 when started alone); `hostOutputFile`
    /// the output path it passed (empty when started alone). Creates the ini
    /// folder when it is missing and reads the series settings; when
    /// `hostParameter` is 0 the output file comes from EXPORTFILE.
    LinkageExporter(const ExportSetup& setup, std::int32_t hostParameter,
                    std::string hostOutputFile);
    /// Writes the series settings; a failure to write them is swallowed
    /// (call `SaveSeriesSettings` first to see it).
    virtual ~LinkageExporter();
    LinkageExporter(const LinkageExporter&) = delete;
    LinkageExporter& operator=(const LinkageExporter&) = delete;

    const std::string& homeFolder() const { return homeFolder_; }
    const std::string& iniFolder() const { return iniFolder_; }
    /// "所得税のヴェルダ from " + product name + "（減価償却）".
    const std::string& windowCaption() const { return windowCaption_; }
    std::string_view targetProgramName() const { return kTargetProgramName; }
    std::string_view linkageKind() const { return kLinkageKind; }
    std::int32_t hostParameter() const { return hostParameter_; }
    /// The host parameter when it is not 0, else 2.
    std::int32_t functionId() const { return functionId_; }
    const std::string& productName() const { return productName_; }
    const std::string& productVersion() const { return productVersion_; }
    std::string_view minimumVersion() const { return kMinimumVersion; }
    /// 2 for the "ST" kinds (the data selection's parameter).
    std::int32_t selectionGroup() const { return selectionGroup_; }
    /// "9".
    std::string dataVersionMajor() const { return std::to_string(kDataVersionMajor); }

    const ExportConditions& conditions() const { return conditions_; }
    /// Replaces the linkage conditions, the client name among them.
    void setConditions(const ExportConditions& conditions) { conditions_ = conditions; }
    const std::string& clientName() const { return conditions_.clientName; }
    /// Path of the intermediate file.
    const std::string& outputFile() const { return outputFile_; }
    void setOutputFile(std::string path) { outputFile_ = std::move(path); }
    /// Value of the series settings key DATA, kept unchanged.
    const std::string& dataName() const { return dataName_; }

    /// Writes DATA, KOMONSAKI and (when the host parameter is 0) EXPORTFILE
    /// into "Verda.ini". Throws IniFileError when the file cannot be written.
    void SaveSeriesSettings();

    /// Creates the root REPORT and the SYSTEM block.
    void SetSystemNode(XmlDocumentWriter& doc);
    /// Writes the BASIC block below the root. Throws ExportError (code
    /// 256) for a business prefix or function id without a BASIC form.
    void SetBasicNode(XmlDocumentWriter& doc);
    /// Writes the body below the root (`AddNode` without a parent).
    virtual void SetDataNode(XmlDocumentWriter& doc) = 0;

    /// The export run: header, body and save to `outputFile()`. Export errors
    /// are shown to the person (information box for codes 6 and 16, error box
    /// otherwise) and give `Notice` or `Failed`; any other error passes to
    /// the caller. Nothing is written unless the run succeeds.
    ExportResult RunExport(UserInteraction& ui);

private:
    void ReadSeriesSettings();

    std::string homeFolder_;
    std::string iniFolder_;
    std::string windowCaption_;
    std::int32_t hostParameter_ = 0;
    std::int32_t functionId_ = 2;
    std::string productName_;
    std::string productVersion_;
    std::int32_t selectionGroup_ = 1;
    std::string dataName_;
    ExportConditions conditions_;
    std::string outputFile_;
};

/// Section of "Verda.ini" for a linkage kind ("ST_G" → "SYOTOKUZEI_G");
/// empty for a kind outside the family.
std::string_view SeriesSettingsSection(std::string_view linkageKind);

} // namespace verda
