/*
 * Streams the schedule rows into an St14GDataWriter that reports progress, then turns the maker's
 * failure statuses into EDataExportError.
 */
#include "export/syotokuzei_genka_data_export.h"

#include "data/tdm.h"
#include "export/data_export_error.h"
#include "export/st14_g_item2.h"
#include "export/syotoku_zei_data_make.h"

#include <stdexcept>

namespace verda {

void TSyotokuzeiGenkaDataExport::SetDataNode(TXmlSaveDoc& doc) {
    if (dm_ == nullptr) {
        throw std::logic_error("export: no data module to read the data set from");
    }
    // The linkage conditions' code type is the statement form.
    TSyotokuZeiDataMake maker(conditions().codeType);
    const TACCINF& accInf = dm_->context().currentDataSet.accInf;
    St14GDataWriter writer(doc, accInf.kishu, accInf.roundingMode,
                           [this](std::int64_t done) { ReportAssetsDone(done); });
    maker.Stream(*dm_, writer);
    if (maker.status() == TSyotokuZeiDataMake::kStatusLoadFailed) {
        throw EDataExportError("科目の集計処理に失敗しました。", 1);
    }
    if (maker.status() == TSyotokuZeiDataMake::kStatusEmptyPrintName) {
        throw EDataExportError("決算書項目で空の印刷名称が存在します。", 2);
    }
    // Reached only when neither failure status was set.
    writer.Finish();
}

} // namespace verda
