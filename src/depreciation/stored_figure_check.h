#pragma once

// The check of the books before the file is sent: register figures that the
// calculation takes as they are stored (total depreciation, special
// depreciation, closing book value, and the ordinary depreciation the
// accounting system posted) set against the figures the calculation gives
// and the limits the depreciation rules set. Nothing here changes a figure:
// the file carries what it always carried, and the findings only say where
// the books disagree with themselves or with the rules.

#include "common/money.h"
#include "depreciation/asset_calculation_result.h"
#include "depreciation/period_facts.h"
#include "depreciation/register_row.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// The rule a finding breaks. Each has its name (`StoredFigureRuleName`)
/// and its sentence in `StoredFigureFindingText`.
enum class StoredFigureRule : std::int32_t {
    /// 償却費合計: the stored total depreciation (SYOUKINKEI) is not the
    /// ordinary depreciation the file carries plus the stored special
    /// depreciation (WARISYOUKIN).
    TotalDepreciation = 1,
    /// 未償却残高: for an asset in use at the period end, the stored closing
    /// book value (MATUMISYOUKIN) is not the opening book value the file
    /// carries less the stored total depreciation.
    ClosingBookValue = 2,
    /// 普通償却費: the ordinary depreciation the accounting system stored
    /// (FUTUSYOUKIN, not entered by hand) is not the one the calculation
    /// gives and the file carries.
    OrdinaryDepreciation = 3,
    /// 備忘価額: a straight-line or declining-balance asset in use closes
    /// below the 1-yen memorandum value.
    MemorandumValue = 4,
    /// 償却可能限度額: an asset on the pre-2007 methods, outside the five-year
    /// write-down, closes below the 5% of its cost that they leave standing.
    FivePercentLimit = 5,
};

/// One disagreement in the stored figures of one asset. Amounts are whole
/// yen as the file carries them.
struct StoredFigureFinding {
    /// The register row (REC) and the asset's name (MEISYOU, UTF-8).
    std::int32_t REC = 0;
    std::string assetName;
    StoredFigureRule rule = StoredFigureRule::TotalDepreciation;
    /// The stored figure the rule looks at (SYOUKINKEI, MATUMISYOUKIN or
    /// FUTUSYOUKIN).
    Money stored;
    /// What the rule makes of the other figures: the sum, the difference,
    /// the computed ordinary depreciation, or the lowest value allowed.
    Money expected;

    friend bool operator==(const StoredFigureFinding&, const StoredFigureFinding&) = default;
};

/// The findings of one asset, given its register row, the calculation's
/// result for that row (`CalculateAsset`) and the period. The rules, in
/// this order, and when each is not applied:
///
/// - totalDepreciation: SYOUKINKEI = ordinary depreciation + WARISYOUKIN,
///   the ordinary depreciation being the result's (the stored one when
///   entered by hand). Applied to disposed of and sold assets too: their
///   months run to the disposal.
/// - closingBookValue: MATUMISYOUKIN = opening book value − SYOUKINKEI, the
///   opening book value being the result's (the acquisition cost for an
///   asset acquired in the period). Not for an asset disposed of or sold
///   (JYOBAI 1 or 2, whatever its date): it is not in use at the period end
///   and closes without book value.
/// - ordinaryDepreciation: FUTUSYOUKIN = the computed ordinary depreciation.
///   Not when ISINPFUTUSYOUKIN is set (the stored figure is the one used).
///   A rate, base, revised cost or months entered by hand are no exception:
///   the calculation takes them.
/// - MemorandumValue and FivePercentLimit: only straight-line and
///   declining-balance assets in use (equal instalments, three-year lump
///   sum, small-amount and lease assets are written down to nothing). The
///   floor is 1 yen for the 2007 and 2012 generations and for pre-2007
///   assets in a period of the five-year write-down (the period starts on
///   or after 1 April 2007 and the starting value is at or below the 5%);
///   otherwise, for the pre-2007 methods, the 5% amount. Reported only when
///   the closing book value is below the floor and below the starting
///   value: a value that an earlier period left below the floor and this
///   one leaves alone is not this period's finding.
///
/// A small-amount asset acquired before the period is in no list of the
/// schedule and reaches no file: it gives no finding. Amounts are compared
/// in whole yen (half a yen away from zero, as the file writes them), so a
/// stored fraction that the file does not show gives no finding.
std::vector<StoredFigureFinding> CheckStoredFigures(const RegisterRow& row,
                                                    const AssetCalculationResult& calc,
                                                    const PeriodFacts& period,
                                                    std::string_view assetName);

/// The short name of a rule: "償却費合計", "未償却残高", "普通償却費",
/// "備忘価額", "償却可能限度額".
std::string_view StoredFigureRuleName(StoredFigureRule rule);

/// The finding as one line for the person: the asset's name in 「」 (a
/// control character in it shown as a blank), the rule's name and a
/// sentence with both amounts, for example
/// "「店舗内装工事」 償却費合計: 会計データの償却費合計 161,800円が、
/// 普通償却費と特別償却費の合計 160,800円と一致しません。"
std::string StoredFigureFindingText(const StoredFigureFinding& finding);

/// The sentence of `StoredFigureFindingText` alone, without the asset and
/// the rule: for a list that shows them in columns of their own.
std::string StoredFigureFindingSentence(const StoredFigureFinding& finding);

} // namespace verda
