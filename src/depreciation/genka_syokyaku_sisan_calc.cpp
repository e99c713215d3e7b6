/*
 * Works like AssetDepreciationCalculator: LoadAsset resets the record, reads the row through
 * reader_ and computes it with CalculateAsset and the stored period facts.
 */
#include "depreciation/genka_syokyaku_sisan_calc.h"

#include "depreciation/asset_calculation.h"
#include "depreciation/register_reader.h"

#include <utility>

namespace verda {

TGenkaSyokyakuSisanCalc::TGenkaSyokyakuSisanCalc(Transaction& transaction,
                                                 const PeriodFacts& period)
    : register_(std::make_unique<RegisterReader>(transaction)), period_(period),
      transitional_(ReadTransitionalSettings(transaction)) {
    // The lambda keeps a raw pointer to the owned RegisterReader, which lives as long as the
    // calculator.
    reader_ = [reader = register_.get()](std::int32_t rec) { return reader->read(rec); };
}

TGenkaSyokyakuSisanCalc::TGenkaSyokyakuSisanCalc(RowReader reader, const PeriodFacts& period)
    : reader_(std::move(reader)), period_(period) {}

TGenkaSyokyakuSisanCalc::~TGenkaSyokyakuSisanCalc() = default;

void TGenkaSyokyakuSisanCalc::SetTransaction(Transaction& transaction) {
    if (register_) {
        register_->setTransaction(transaction);
    }
}

std::int32_t TGenkaSyokyakuSisanCalc::LoadAsset(std::int32_t rec, TSisanCalcRec& out) {
    // Reset first, so a missing row, or a CalculateAsset that throws, leaves the initial record.
    out = TSisanCalcRec{};
    const std::optional<RegisterRow> row = reader_(rec);
    if (!row) {
        // A missing row also gives 1, so callers can tell a missing row only from the initialised
        // record.
        return 1;
    }
    out = CalculateAsset(*row, period_);
    return 1;
}

TSisanCalcRec TGenkaSyokyakuSisanCalc::CalculateRow(const RegisterRow& row) const {
    return CalculateAsset(row, period_);
}

} // namespace verda
