/*
 * Loads the statement for the depreciation export in one of two ways: load builds all items from
 * the rows the loader keeps, while stream hands each row to a sink as it is computed. Both go
 * through runLoader, which clears the items, replaces any earlier loader with a fresh one and sets
 * the status.
 */
#include "export/depreciation_item_maker.h"

#include "statement/statement_loader.h"

namespace verda {

DepreciationItemMaker::DepreciationItemMaker(Transaction& dataSetTransaction,
                                             DbErrorReporter& reporter, StatementFacts facts)
    : transaction_(dataSetTransaction), reporter_(reporter), facts_(std::move(facts)) {}

DepreciationItemMaker::~DepreciationItemMaker() = default;

bool DepreciationItemMaker::runLoader(ScheduleRowSink* sink) {
    items_.clear();
    loader_ = std::make_unique<StatementLoader>(transaction_, reporter_, facts_);
    loader_->setRowSink(sink);
    // Detaches the sink on every exit, throws from the load or the sink included, so the kept
    // loader never holds a sink that has gone.
    struct SinkReset {
        StatementLoader& loader;
        ~SinkReset() { loader.setRowSink(nullptr); }
    } reset{*loader_};
    loader_->loadStatement();
    if (loader_->loadFailed()) {
        // The loader has told the person why; an incomplete schedule must not
        // reach the file as if it were the whole register.
        status_ = Status::LoadFailed;
        return false;
    }
    status_ = Status::Done;
    return true;
}

void DepreciationItemMaker::load() {
    if (!runLoader(nullptr)) {
        return;
    }
    items_ = MakeDepreciationItems(loader_->mainRows(), loader_->smallAssetRows(),
                                   facts_.period.periodStart, facts_.period.depreciationRounding);
}

void DepreciationItemMaker::stream(ScheduleRowSink& sink) {
    runLoader(&sink);
}

} // namespace verda
