#include "depreciation/genka_syokyaku_sisan_calc.h"

#include "depreciation/asset_calculation.h"

#include <utility>

namespace verda {

TGenkaSyokyakuSisanCalc::TGenkaSyokyakuSisanCalc(RowReader reader, const PeriodFacts& period)
    : reader_(std::move(reader)), period_(period) {}

std::int32_t TGenkaSyokyakuSisanCalc::LoadAsset(std::int32_t rec, TSisanCalcRec& out) {
    out = TSisanCalcRec{};
    const std::optional<RegisterRow> row = reader_(rec);
    if (!row) {
        return 1;
    }
    out = CalculateAsset(*row, period_);
    return 1;
}

} // namespace verda
