#pragma once

#include "common/date.h"
#include "common/money.h"

#include <cstdint>

namespace verda {

/// The values of one fixed-asset register row (table KS_SISAN) that the
/// depreciation calculation takes, as the per-asset query returns them.
///
/// Fields carry the column names. Money columns (amounts, the stored rate and
/// the business ratio) are four-decimal fixed point; a null column reads as 0,
/// a null date as day 0. The default value of every field is that null
/// reading. Columns of the query that the calculation never looks at (names,
/// accounts, tax codes, remarks...) are not carried.
struct RegisterRow {
    /// Record number, the key of the row.
    std::int32_t REC = 0;
    /// Depreciation method: 1 straight-line, 2 declining balance, 3 equal
    /// instalments over the life, 4 three-year lump sum, 5 small-amount asset,
    /// 6 lease-period straight-line; any other code gives no depreciation.
    std::int32_t GSHOUHOU = 0;
    /// Acquisition date.
    Date SYUTODATE;
    /// Acquisition cost.
    Money SYUTOKIN;
    /// Book value at the start of the period.
    Money KISYUMISYOUKIN;
    /// Depreciation base as stored; used when ISINPKISOKIN is set.
    Money KISOKIN;
    std::int32_t ISINPKISOKIN = 0;
    /// Useful life in years; for the lease method the lease term in months.
    std::int32_t TAIYOUYY = 0;
    /// Rate as stored, in the money domain (0.2000 is 2000 units); used when
    /// ISINPSYOURITU is set.
    Money SYOURITU;
    std::int32_t ISINPSYOURITU = 0;
    /// 0 in use, 1 disposed of (除却), 2 sold (売却).
    std::int32_t JYOBAI = 0;
    /// Date of disposal or sale; looked at only when JYOBAI is not 0.
    Date GENSYODATE;
    /// First and last month of depreciation in the period; end - start + 1 is
    /// the number of depreciation months.
    std::int32_t SYOUKIKANSTR = 0;
    std::int32_t SYOUKIKANEND = 0;
    /// Ordinary depreciation of the period as stored; used when
    /// ISINPFUTUSYOUKIN is set.
    Money FUTUSYOUKIN;
    std::int32_t ISINPFUTUSYOUKIN = 0;
    /// Special or additional depreciation (割増償却) of the period, taken as stored.
    Money WARISYOUKIN;
    /// Total depreciation of the period, taken as stored.
    Money SYOUKINKEI;
    /// Book value at the end of the period, taken as stored.
    Money MATUMISYOUKIN;
    /// Residual value guarantee of a lease.
    Money ZANKAHOSYOUGAKU;
    /// Business-use ratio in percent (100.0000 is wholly business use). The
    /// query reads the four-decimal column JIGYOUWARIAI_NEW under this name;
    /// the older integer column of the same name is never read.
    Money JIGYOUWARIAI;
    /// Revised acquisition cost (改定取得価額) as stored, and as entered by hand
    /// (used when ISINPKAITEISYUTOKUKAGAKU is set).
    Money KAITEISYUTOKUKAGAKU;
    Money KAITEISYUTOKUKAGAKU_INPUT;
    std::int32_t ISINPKAITEISYUTOKUKAGAKU = 0;
    /// 1: depreciate with the 250% rates although the acquisition date alone
    /// calls for the 200% ones.
    std::int32_t TEIRITU250 = 0;
    /// 1: depreciate with the 200% rates although the acquisition date alone
    /// calls for the 250% ones; the guarantee amount is then computed on
    /// SYUTOKUKAGAKUCHOSEI.
    std::int32_t TEIRITU200 = 0;
    /// Carried into the result; no computation uses it.
    std::int32_t TAIYONENSU200 = 0;
    /// Acquisition cost for the guarantee amount when TEIRITU200 is 1.
    Money SYUTOKUKAGAKUCHOSEI;
};

} // namespace verda
