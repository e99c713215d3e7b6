/*
 * Writes one linkage XML file per run. runExport opens an atomic file and a Shift_JIS XML writer,
 * then calls setSystemNode, which must come first because it creates the REPORT root. setBasicNode
 * and the derived setDataNode follow, and both hang their blocks under that root. The file is
 * committed only after the writer finishes. While a run lasts, interaction_ points at the caller's
 * UserInteraction, so reportAssetsDone can pass counts on in steps of kAssetsPerReport. An
 * ExportError from any step becomes a message box and a Notice or Failed outcome.
 */
#include "export/linkage_exporter.h"

#include "common/user_interaction.h"
#include "export/export_error.h"
#include "export/schedule_report.h"
#include "platform/atomic_file.h"

#include <system_error>

namespace verda {
namespace {

// Assets between two counts shown in the progress window.
constexpr std::int64_t kAssetsPerReport = 500;

// HASUU_SYOUKYAKU of the tax-return application: "1" truncate, "2" raise,
// "3" round. A stored code the family does not name is reported as "1".
const char* RoundingCode(RoundingMode mode, bool codeKnown) {
    // An unrecognised stored code gives "1" whatever the mode holds, so the mode is read only when
    // the code was recognised.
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

LinkageExporter::LinkageExporter(LinkageIdentity identity) : identity_(std::move(identity)) {}

LinkageExporter::~LinkageExporter() = default;

void LinkageExporter::setSystemNode(XmlDocumentWriter& doc) const {
    const XmlDocumentWriter::Node root = doc.createRoot("REPORT", "");
    const XmlDocumentWriter::Node system = doc.addNode(root, "SYSTEM");
    doc.addTextNode(system, "GYOUMUPREFIX", LinkageIdentity::kGyoumuPrefix);
    doc.addTextNode(system, "VERSION", std::to_string(LinkageIdentity::kFormatVersion));
    doc.addTextNode(system, "FUNCTIONID", std::to_string(identity_.functionId()));
    doc.addTextNode(system, "CONNECTEDPROGRAMVER", LinkageIdentity::kConnectedProgramVersion);
    doc.addTextNode(system, "PROGRAMNAME", identity_.productName());
    doc.addTextNode(system, "PROGRAMVER", identity_.productVersion());
}

void LinkageExporter::setBasicNode(XmlDocumentWriter& doc,
                                   const ExportConditions& conditions) const {
    // An empty parent places BASIC under the root that setSystemNode created, so this must run
    // after it.
    const XmlDocumentWriter::Node basic = doc.addNode({}, "BASIC");
    doc.addTextNode(basic, "KOMONSAKINAME", conditions.clientName);
    const std::int32_t functionId = identity_.functionId();
    if (LinkageIdentity::kGyoumuPrefix == "ST14") {
        // Function ids 2 and 4 take the period and the rounding code; a standalone start has id 2,
        // so it takes this branch.
        if (functionId == 2 || functionId == 4) {
            doc.addTextNode(basic, "JIGYOUNENDOFROM",
                            conditions.period.periodStart.toCompactText());
            doc.addTextNode(basic, "JIGYOUNENDOTO", conditions.period.periodEnd.toCompactText());
            doc.addTextNode(
                basic, "HASUU_SYOUKYAKU",
                RoundingCode(conditions.period.depreciationRounding, conditions.roundingCodeKnown));
            return;
        }
        // Function ids 1 and 3 take AOSIROKUBUN fixed at "1", the period and the income kind.
        if (functionId == 1 || functionId == 3) {
            doc.addTextNode(basic, "AOSIROKUBUN", "1");
            doc.addTextNode(basic, "JIGYOUNENDOFROM",
                            conditions.period.periodStart.toCompactText());
            doc.addTextNode(basic, "JIGYOUNENDOTO", conditions.period.periodEnd.toCompactText());
            doc.addTextNode(basic, "SYOTOKUSYURUI", std::to_string(conditions.incomeKind));
            return;
        }
    }
    // Any other function id ends here, so no BASIC block is written and the run shows the error.
    throw ExportError("業務Prefixが条件に加えられていません。",
                      ExportErrorCode::UnknownBusinessPrefix, "SetBasicNode(BASICﾉｰﾄﾞを作成)");
}

void LinkageExporter::reportAssetsDone(std::int64_t count) {
    // Example: after a report at 500, counts 501 to 999 are skipped and 1000 is the next passed
    // on; outside a run nothing is reported.
    if (interaction_ == nullptr || count - lastReported_ < kAssetsPerReport) {
        return;
    }
    lastReported_ = count;
    interaction_->reportAssetsDone(count);
}

ExportOutcome LinkageExporter::runExport(const ExportRequest& request, UserInteraction& ui) {
    // Clears interaction_ on every way out of the run, including exceptions that pass to the
    // caller, so a later reportAssetsDone finds no window.
    struct InteractionScope {
        LinkageExporter& exporter;
        ~InteractionScope() { exporter.interaction_ = nullptr; }
    } scope{*this};
    interaction_ = &ui;
    // Resetting the mark makes each run's first report come at kAssetsPerReport assets.
    lastReported_ = 0;
    ExportOutcome outcome;
    try {
        try {
            // The file and the XML writer live only in this block; if any step throws before
            // commit, the output path is left untouched.
            AtomicFileWriter file(request.outputPath);
            XmlDocumentWriter doc("1.0", "Shift_JIS", "", file);
            setSystemNode(doc);
            setBasicNode(doc, request.conditions);
            setDataNode(doc, request);
            doc.finish();
            file.commit();
        } catch (const std::system_error& e) {
            // The temporary file is gone; the target is as it was.
            throw FileError(e.code().value(), "中間ファイルを書き込めませんでした。",
                            request.outputPath);
        }
        outcome.result = ExportResult::Success;
        if (request.schedule != nullptr) {
            const ScheduleReport& schedule = *request.schedule;
            outcome.figures = ExportFigures{schedule.assetsDone(), schedule.itemCount(),
                                            schedule.totals().expenseAmount};
        }
        return outcome;
    } catch (const ExportError& e) {
        const bool notice = IsNotice(e.code());
        // The message is the error text and its detail, each followed by a carriage return; only
        // an OK button is offered.
        ui.ask({notice ? MessageKind::Information : MessageKind::Error,
                std::string(e.what()) + "\r" + e.detail() + "\r",
                Buttons::Ok,
                {},
                Answer::Ok});
        // The outcome's figures stay at their defaults on any error.
        outcome.result = notice ? ExportResult::Notice : ExportResult::Failed;
        return outcome;
    }
}

} // namespace verda
