#pragma once

#include <cstdint>

namespace verda {

/// Depreciation method of a register asset; the values are the codes of the
/// register column GSHOUHOU.
enum class DepreciationMethod : std::int32_t {
    /// A code the program does not know: no depreciation.
    None = 0,
    StraightLine = 1,     ///< 定額法
    DecliningBalance = 2, ///< 定率法
    EqualInstalments = 3, ///< 均等償却
    ThreeYearLumpSum = 4, ///< 一括償却 (3 years)
    SmallAmount = 5,      ///< 少額減価償却資産
    LeasePeriod = 6,      ///< リース期間定額法
};

/// The method of a stored GSHOUHOU code; None for any code but 1 to 6.
constexpr DepreciationMethod DepreciationMethodFromCode(std::int32_t code) {
    if (code < static_cast<std::int32_t>(DepreciationMethod::StraightLine) ||
        code > static_cast<std::int32_t>(DepreciationMethod::LeasePeriod)) {
        return DepreciationMethod::None;
    }
    return static_cast<DepreciationMethod>(code);
}

/// Whether an asset is still in use; the values are the codes of the register
/// column JYOBAI.
enum class DisposalKind : std::int32_t {
    InUse = 0,
    DisposedOf = 1, ///< 除却
    Sold = 2,       ///< 売却
};

/// The disposal kind of a stored JYOBAI code; any code but 1 and 2 counts as
/// in use.
constexpr DisposalKind DisposalKindFromCode(std::int32_t code) {
    switch (code) {
    case static_cast<std::int32_t>(DisposalKind::DisposedOf):
        return DisposalKind::DisposedOf;
    case static_cast<std::int32_t>(DisposalKind::Sold):
        return DisposalKind::Sold;
    default:
        return DisposalKind::InUse;
    }
}

/// The generation of depreciation rules an asset follows, decided from its
/// acquisition date, the period end and the transitional switches.
enum class RateGeneration : std::uint8_t {
    /// Acquired (or the period ends) before 1 April 2007: the old methods.
    Before2007 = 0,
    /// The 250% declining balance (April 2007 to March 2012).
    Rate250 = 1,
    /// The 200% declining balance (from April 2012).
    Rate200 = 2,
};

} // namespace verda
