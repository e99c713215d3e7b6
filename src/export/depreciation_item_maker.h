#pragma once

#include "export/accounting_data_maker.h"
#include "export/depreciation_item.h"
#include "statement/statement_loader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace verda {

class DataModule;

/// The data maker of the depreciation export: loads the statement of the
/// open data set with the loader of its form and turns the schedule into
/// the SISAN items. Created for one body write.
class DepreciationItemMaker : public AccountingDataMaker {
public:
    /// Status after a complete load.
    static constexpr std::int32_t kStatusDone = 1;
    /// Status when the statement could not be loaded completely.
    static constexpr std::int32_t kStatusLoadFailed = 5;
    /// Status of the family's account makers for a statement item without a
    /// printed name; the depreciation maker never ends with it.
    static constexpr std::int32_t kStatusEmptyPrintName = 6;

    /// `statementForm` is the data set's CODETYPE.
    explicit DepreciationItemMaker(std::int32_t statementForm);
    ~DepreciationItemMaker() override;

    /// Creates the loader of the statement form (none for a form other than 1
    /// to 4), attaches it to the data module's data-set transaction, loads the
    /// statement and builds the items with the current data set's period
    /// start and rounding mode. Throws ExportError (code 4) for an asset
    /// without acquisition date; database errors propagate.
    void Load(DataModule& dm);

    std::int32_t status() const { return status_; }
    const std::vector<DepreciationItem>& items() const { return items_; }
    /// The loader of the statement form; null before `Load` or for an
    /// unknown form.
    const StatementLoader* loader() const { return loader_.get(); }

private:
    std::int32_t status_ = 0;
    std::int32_t statementForm_;
    std::unique_ptr<StatementLoader> loader_;
    std::vector<DepreciationItem> items_;
};

} // namespace verda
