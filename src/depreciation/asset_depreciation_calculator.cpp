/*
 * Sends register rows to CalculateAsset: both constructors leave reader_ set, loadAsset reads one
 * row through it, and calculateRow computes a row the caller already has. Only the database
 * constructor owns a RegisterReader.
 */
#include "depreciation/asset_depreciation_calculator.h"

#include "depreciation/asset_calculation.h"
#include "depreciation/register_reader.h"

#include <utility>

namespace verda {

AssetDepreciationCalculator::AssetDepreciationCalculator(Transaction& transaction,
                                                         const PeriodFacts& period)
    : register_(std::make_unique<RegisterReader>(transaction)), period_(period),
      transitional_(ReadTransitionalSettings(transaction)) {
    // The lambda keeps a raw pointer into register_, which the calculator owns, so reader_ never
    // outlives the reader it calls.
    reader_ = [reader = register_.get()](std::int32_t rec) { return reader->read(rec); };
}

AssetDepreciationCalculator::AssetDepreciationCalculator(RowReader reader,
                                                         const PeriodFacts& period)
    : reader_(std::move(reader)), period_(period) {}

// Defined here, where RegisterReader is complete, so unique_ptr can destroy it.
AssetDepreciationCalculator::~AssetDepreciationCalculator() = default;

void AssetDepreciationCalculator::setTransaction(Transaction& transaction) {
    if (register_) {
        register_->setTransaction(transaction);
    }
}

void AssetDepreciationCalculator::loadAsset(std::int32_t rec, AssetCalculationResult& out) {
    // Reset first, so a missing row, or a CalculateAsset that throws, leaves the initial record.
    out = AssetCalculationResult{};
    const std::optional<RegisterRow> row = reader_(rec);
    if (!row) {
        return;
    }
    out = CalculateAsset(*row, period_);
}

AssetCalculationResult AssetDepreciationCalculator::calculateRow(const RegisterRow& row) const {
    return CalculateAsset(row, period_);
}

} // namespace verda
