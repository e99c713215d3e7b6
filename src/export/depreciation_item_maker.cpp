#include "export/depreciation_item_maker.h"

#include "data/data_module.h"
#include "statement/statement_loader.h"

namespace verda {
namespace {

std::unique_ptr<StatementLoader> MakeLoader(DataModule& dm, std::int32_t statementForm) {
    const auto form = StatementFormOf(statementForm);
    if (!form) {
        return nullptr;
    }
    return std::make_unique<StatementLoader>(dm, *form);
}

} // namespace

DepreciationItemMaker::DepreciationItemMaker(std::int32_t statementForm)
    : statementForm_(statementForm) {}

DepreciationItemMaker::~DepreciationItemMaker() = default;

void DepreciationItemMaker::Load(DataModule& dm) {
    items_.clear();
    loader_ = MakeLoader(dm, statementForm_);
    const DataSetSettings& accInf = dm.context().currentDataSet.accInf;
    if (!loader_) {
        status_ = Status::Done;
        return;
    }
    loader_->SetTransaction(dm.dataSetTransaction());
    loader_->LoadStatement(0);
    if (loader_->loadFailed()) {
        // The loader has told the person why; an incomplete schedule must not
        // reach the file as if it were the whole register.
        status_ = Status::LoadFailed;
        return;
    }
    items_ = MakeDepreciationItems(loader_->MainRows(), loader_->SmallAssetRows(),
                                   accInf.periodStart, RoundingModeFromCode(accInf.roundingMode));
    status_ = Status::Done;
}

} // namespace verda
