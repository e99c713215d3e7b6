#include "export/depreciation_exporter.h"

#include "export/depreciation_item.h"
#include "export/depreciation_item_maker.h"
#include "export/export_error.h"

#include <stdexcept>

namespace verda {

void DepreciationExporter::SetDataNode(XmlDocumentWriter& doc) {
    if (dm_ == nullptr) {
        throw std::logic_error("export: no data module to read the data set from");
    }
    DepreciationItemMaker maker(conditions().codeType);
    maker.Load(*dm_);
    switch (maker.status()) {
    case DepreciationItemMaker::Status::LoadFailed:
        throw ExportError("科目の集計処理に失敗しました。", 1);
    case DepreciationItemMaker::Status::EmptyPrintName:
        throw ExportError("決算書項目で空の印刷名称が存在します。", 2);
    case DepreciationItemMaker::Status::NotLoaded:
    case DepreciationItemMaker::Status::Done:
        break;
    }
    WriteDepreciationItems(doc, maker.items());
}

} // namespace verda
