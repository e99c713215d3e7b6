#pragma once

#include "depreciation/period_facts.h"
#include "depreciation/register_row.h"
#include "depreciation/sisan_calc_rec.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace verda {

/// The calculator a statement build feeds its assets to, one `REC` at a time.
///
/// It owns no arithmetic: `LoadAsset` reads the register row through the
/// reader it was given and hands it to CalculateAsset. The database layer
/// supplies the reader: it runs the per-asset query (register_query.h) on the
/// data-set connection, starting and committing its transaction when none is
/// active (also when the read fails), and maps the columns by name into a
/// RegisterRow.
class TGenkaSyokyakuSisanCalc {
public:
    /// Reads the register row with the given `REC`; nullopt when there is
    /// none. Database errors propagate as exceptions.
    using RowReader = std::function<std::optional<RegisterRow>(std::int32_t rec)>;

    TGenkaSyokyakuSisanCalc(RowReader reader, const PeriodFacts& period);

    /// Takes the open data set's facts again (the statement builders copy
    /// them right after creating the calculator, and the expense rounding
    /// mode is meant to be current when an asset is loaded).
    void SetPeriodFacts(const PeriodFacts& period) { period_ = period; }
    const PeriodFacts& periodFacts() const { return period_; }

    /// Computes the asset `rec` into `out`. A `rec` without a register row
    /// leaves `out` initialised (rate kind 2, business ratio 100%, all else 0).
    /// The result is always 1. Throws what the reader throws, and
    /// DepreciationError for a period that is not 1 to 12 months.
    std::int32_t LoadAsset(std::int32_t rec, TSisanCalcRec& out);

private:
    RowReader reader_;
    PeriodFacts period_;
};

} // namespace verda
