#pragma once

#include "depreciation/asset_calculation_result.h"
#include "depreciation/period_facts.h"
#include "depreciation/register_row.h"
#include "depreciation/transitional_settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace verda {

class RegisterReader;
class Transaction;

/// The calculator a statement build feeds its assets to, one `REC` at a time.
///
/// It owns no arithmetic: `loadAsset` reads the register row and hands it to
/// CalculateAsset. Over the data-set database the row comes from a
/// RegisterReader, which prepares the per-asset query once for the whole
/// life of the calculator; any other source of rows can be given as a
/// RowReader.
class AssetDepreciationCalculator {
public:
    /// Reads the register row with the given `REC`; nullopt when there is
    /// none. Database errors propagate as exceptions.
    using RowReader = std::function<std::optional<RegisterRow>(std::int32_t rec)>;

    /// A calculator over the data-set database of `transaction`'s connection
    /// (which must be attached): prepares the per-asset query, takes its own
    /// copy of the data set's facts and reads the data set's transitional
    /// switches (storing them with "0" when missing; see
    /// ReadTransitionalSettings). Throws DbError.
    AssetDepreciationCalculator(Transaction& transaction, const PeriodFacts& period);

    AssetDepreciationCalculator(RowReader reader, const PeriodFacts& period);
    ~AssetDepreciationCalculator();
    AssetDepreciationCalculator(const AssetDepreciationCalculator&) = delete;
    AssetDepreciationCalculator& operator=(const AssetDepreciationCalculator&) = delete;

    /// The register is read in `transaction` (of the same connection) from
    /// now on. Does nothing for a calculator over a RowReader. Throws DbError
    /// when the transaction belongs to another connection.
    void setTransaction(Transaction& transaction);

    /// Takes the open data set's facts again (the statement builders copy
    /// them right after creating the calculator, and the expense rounding
    /// mode is meant to be current when an asset is loaded).
    void setPeriodFacts(const PeriodFacts& period) { period_ = period; }
    const PeriodFacts& periodFacts() const { return period_; }

    /// The data set's transitional switches as read at creation (both 0 for
    /// a calculator over a RowReader). No computation uses them.
    const TransitionalSettings& transitionalSettings() const { return transitional_; }

    /// Computes the asset `rec` into `out`. A `rec` without a register row
    /// leaves `out` initialised (rate kind 2, business ratio 100%, all else 0).
    /// Over the database the read starts the
    /// transaction when none is active and then commits it, also when the
    /// read fails. Throws what the read throws (DbError), and
    /// DepreciationError for a period that is not 1 to 12 months.
    void loadAsset(std::int32_t rec, AssetCalculationResult& out);

    /// Computes a register row read by the caller (a statement build reads
    /// the whole register in one query) with the calculator's period facts.
    /// Throws DepreciationError like loadAsset.
    AssetCalculationResult calculateRow(const RegisterRow& row) const;

private:
    std::unique_ptr<RegisterReader> register_;
    RowReader reader_;
    PeriodFacts period_;
    TransitionalSettings transitional_;
};

} // namespace verda
