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
    return std::make_unique<StatementLoader>(dm.context(), dm.connections().dataSetTransaction(),
                                             dm.errors(), *form);
}

} // namespace

DepreciationItemMaker::DepreciationItemMaker(std::int32_t statementForm)
    : statementForm_(statementForm) {}

DepreciationItemMaker::~DepreciationItemMaker() = default;

bool DepreciationItemMaker::RunLoader(DataModule& dm, ScheduleRowSink* sink) {
    items_.clear();
    loader_ = MakeLoader(dm, statementForm_);
    if (!loader_) {
        status_ = Status::Done;
        return false;
    }
    loader_->SetTransaction(dm.connections().dataSetTransaction());
    loader_->SetRowSink(sink);
    struct SinkReset {
        StatementLoader& loader;
        ~SinkReset() { loader.SetRowSink(nullptr); }
    } reset{*loader_};
    loader_->LoadStatement(0);
    if (loader_->loadFailed()) {
        // The loader has told the person why; an incomplete schedule must not
        // reach the file as if it were the whole register.
        status_ = Status::LoadFailed;
        return false;
    }
    status_ = Status::Done;
    return true;
}

void DepreciationItemMaker::Load(DataModule& dm) {
    if (!RunLoader(dm, nullptr)) {
        return;
    }
    const DataSetSettings& accInf = dm.context().currentDataSet.accInf;
    items_ = MakeDepreciationItems(loader_->MainRows(), loader_->SmallAssetRows(),
                                   accInf.periodStart, RoundingModeFromCode(accInf.roundingMode));
}

void DepreciationItemMaker::Stream(DataModule& dm, ScheduleRowSink& sink) {
    RunLoader(dm, &sink);
}

} // namespace verda
