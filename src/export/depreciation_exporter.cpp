/*
 * Writes the DATA block of a depreciation export. DepreciationItemMaker loads the schedule and
 * streams its rows either into the request's ScheduleReport, which passes them to the attached
 * writer, or straight into the writer. After streaming, the maker's status decides whether the
 * export fails, and the block is closed by the report when the maker has a loader, by the writer
 * otherwise.
 */
#include "export/depreciation_exporter.h"

#include "export/depreciation_item.h"
#include "export/depreciation_item_maker.h"
#include "export/export_error.h"
#include "export/schedule_report.h"

#include <stdexcept>

namespace verda {
namespace {

/// Lets the report go of the run's writer however the run ends.
class ReportAttachment {
public:
    ReportAttachment(ScheduleReport* report, DepreciationItemWriter& writer) : report_(report) {
        // Clearing before attaching keeps rows of an earlier run out of this run's report.
        if (report_ != nullptr) {
            report_->clear();
            report_->attach(writer);
        }
    }
    ~ReportAttachment() {
        if (report_ != nullptr) {
            // Runs also when streaming or the status check throws, so the report does not keep a
            // writer that has gone out of scope.
            report_->detach();
        }
    }
    ReportAttachment(const ReportAttachment&) = delete;
    ReportAttachment& operator=(const ReportAttachment&) = delete;

private:
    ScheduleReport* report_;
};

} // namespace

DepreciationExporter::DepreciationExporter(LinkageIdentity identity,
                                           Transaction& dataSetTransaction,
                                           DbErrorReporter& reporter)
    : LinkageExporter(std::move(identity)), transaction_(dataSetTransaction), reporter_(reporter) {}

void DepreciationExporter::setDataNode(XmlDocumentWriter& doc, const ExportRequest& request) {
    const ExportConditions& facts = request.conditions;
    ScheduleReport* const report = request.schedule;
    DepreciationItemMaker maker(transaction_, reporter_, StatementFactsOf(facts));
    DepreciationItemWriter writer(doc, facts.period.periodStart, facts.period.depreciationRounding,
                                  [this](std::int64_t done) { reportAssetsDone(done); });
    // Declared after the writer, so it is destroyed first and detaches the report while the writer
    // still exists.
    const ReportAttachment attachment(report, writer);
    if (report != nullptr) {
        maker.stream(*report);
    } else {
        maker.stream(writer);
    }
    switch (maker.status()) {
    case DepreciationItemMaker::Status::LoadFailed:
        throw ExportError("科目の集計処理に失敗しました。", ExportErrorCode::StatementNotLoaded);
    case DepreciationItemMaker::Status::EmptyPrintName:
        throw ExportError("決算書項目で空の印刷名称が存在します。",
                          ExportErrorCode::EmptyPrintName);
    case DepreciationItemMaker::Status::NotLoaded:
    // NotLoaded is not an error here: the block is still finished below.
    case DepreciationItemMaker::Status::Done:
        break;
    }
    if (report != nullptr && maker.loader() != nullptr) {
        // Ends the writer's block as below, keeping the small-asset item.
        report->finish(*maker.loader());
        return;
    }
    writer.finish();
}

} // namespace verda
