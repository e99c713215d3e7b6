#pragma once

namespace verda::demo {

/// The data sets of the demo installation, each there for what it lets a
/// test or a demonstration meet.
enum class DemoDataSetKind {
    /// Individual, general form (CODETYPE 1), calendar year 2025: every method,
    /// generation and hand-entered value; more assets than the printed form holds.
    General,
    /// Individual, real estate (CODETYPE 2).
    RealEstate,
    /// Individual, clinic (CODETYPE 3; general form), rounding up.
    Clinic,
    /// Individual, agriculture (CODETYPE 4).
    Agriculture,
    /// Individual, general form, first year of business: a 7-month period
    /// (2025/06/01 to 2025/12/31), rounding half up.
    ShortPeriod,
    /// Individual whose register holds assets without acquisition date.
    MissingAcquisitionDate,
    /// Merged data (GASSAN 1) with two members.
    Merged,
    /// First member of the merged data set (GASSAN 10, ROWNO 1).
    MergedHeadOffice,
    /// Second member of the merged data set (GASSAN 10, ROWNO 2).
    MergedBranch,
    /// Individual of data version 8.5.0, upgrade prohibited.
    Version8,
    /// Individual marked damaged (DATA_STATUS 1, state STATUS 10).
    Damaged,
    /// Corporation (DATATYPE 1), fiscal year April to March.
    Corporation,
    /// An area of the data list not in use: no name, no period, no database.
    EmptyArea,
};

} // namespace verda::demo
