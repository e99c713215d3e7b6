#include "export/depreciation_exporter.h"

#include "data/data_module.h"
#include "export/depreciation_item.h"
#include "export/depreciation_item_maker.h"
#include "export/export_error.h"

#include <stdexcept>

namespace verda {
namespace {

/// Lets the report go of the run's writer however the run ends.
class ReportAttachment {
public:
    ReportAttachment(ScheduleReport* report, DepreciationItemWriter& writer) : report_(report) {
        if (report_ != nullptr) {
            report_->Clear();
            report_->Attach(writer);
        }
    }
    ~ReportAttachment() {
        if (report_ != nullptr) {
            report_->Detach();
        }
    }
    ReportAttachment(const ReportAttachment&) = delete;
    ReportAttachment& operator=(const ReportAttachment&) = delete;

private:
    ScheduleReport* report_;
};

} // namespace

void DepreciationExporter::SetDataNode(XmlDocumentWriter& doc) {
    if (dm_ == nullptr) {
        throw std::logic_error("export: no data module to read the data set from");
    }
    DepreciationItemMaker maker(conditions().codeType);
    const DataSetSettings& accInf = dm_->context().currentDataSet.accInf;
    DepreciationItemWriter writer(doc, accInf.periodStart,
                                  RoundingModeFromCode(accInf.roundingMode),
                                  [this](std::int64_t done) { ReportAssetsDone(done); });
    const ReportAttachment attachment(report_, writer);
    if (report_ != nullptr) {
        maker.Stream(*dm_, *report_);
    } else {
        maker.Stream(*dm_, writer);
    }
    switch (maker.status()) {
    case DepreciationItemMaker::Status::LoadFailed:
        throw ExportError("科目の集計処理に失敗しました。", 1);
    case DepreciationItemMaker::Status::EmptyPrintName:
        throw ExportError("決算書項目で空の印刷名称が存在します。", 2);
    case DepreciationItemMaker::Status::NotLoaded:
    case DepreciationItemMaker::Status::Done:
        break;
    }
    if (report_ != nullptr && maker.loader() != nullptr) {
        // Ends the writer's block as below, keeping the small-asset item.
        report_->Finish(*maker.loader());
        return;
    }
    writer.Finish();
}

} // namespace verda
