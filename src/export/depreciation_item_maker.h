#pragma once

#include "export/depreciation_item.h"
#include "statement/statement_loader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace verda {

class DbErrorReporter;
class Transaction;

/// The data maker of the depreciation export: loads the statement of the
/// open data set with the loader of its form and turns the schedule into
/// the SISAN items. Created for one body write.
class DepreciationItemMaker {
public:
    /// Where the maker stands; the values are the family's status codes.
    enum class Status : std::int32_t {
        NotLoaded = 0,
        /// A complete load.
        Done = 1,
        /// The statement could not be loaded completely.
        LoadFailed = 5,
        /// The family's account makers met a statement item without a
        /// printed name; the depreciation maker never ends with it.
        EmptyPrintName = 6,
    };

    /// Loads the statement described by facts from the data set open in
    /// dataSetTransaction's connection, reporting the load's failures
    /// through reporter.
    DepreciationItemMaker(Transaction& dataSetTransaction, DbErrorReporter& reporter,
                          StatementFacts facts);
    ~DepreciationItemMaker();

    /// Loads the statement and builds the items with the period start and
    /// the depreciation rounding of the facts. Throws ExportError (UndatedAssets)
    /// for an asset without acquisition date; database errors propagate.
    void load();

    /// Loads the statement as `Load` does, but hands each schedule row to
    /// `sink` as it is computed instead of building the items; `items()`
    /// stays empty. What the sink throws reaches the caller.
    void stream(ScheduleRowSink& sink);

    Status status() const { return status_; }
    const std::vector<DepreciationItem>& items() const { return items_; }
    /// The loader of the statement form; null before `Load` or `Stream`.
    const StatementLoader* loader() const { return loader_.get(); }

private:
    /// Creates the loader and loads; false when the load failed.
    bool runLoader(ScheduleRowSink* sink);

    Transaction& transaction_;
    DbErrorReporter& reporter_;
    StatementFacts facts_;
    Status status_ = Status::NotLoaded;
    std::unique_ptr<StatementLoader> loader_;
    std::vector<DepreciationItem> items_;
};

} // namespace verda
