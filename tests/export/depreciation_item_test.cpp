/*
 * Checks how depreciation schedule rows become export items whose cells are all strings:
 * MakeAssetItem for one row, MakeSmallAssetItem for the sum of the small assets, and
 * MakeDepreciationItems for the whole list, with the era conversion and number formats they use.
 * Most cases start from DecliningRow, change a few fields and compare only the cells those fields
 * reach. Rounding modes come from codes 0, 1 and 2; the expected figures show 0 cutting toward
 * zero, 1 rounding halves away from zero and 2 rounding any fraction away from zero. Undated rows
 * come out as a thrown ExportError.
 */
#include "export/depreciation_item.h"
#include "export/export_error.h"
#include "export/export_text_format.h"
#include "export/japanese_era.h"
#include "support/exact_money.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace verda {
namespace {

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

template <class F>
std::optional<ExportError> CatchExportError(F action) {
    try {
        action();
    } catch (const ExportError& e) {
        return e;
    }
    return std::nullopt;
}

// A declining-balance asset of the 2007 generation, in its first year.
ScheduleRow DecliningRow() {
    ScheduleRow row;
    row.rateKind = RateGeneration::Rate250;
    row.assetName = "営業車";
    row.quantity = 1;
    row.acquisitionDate = Date::ymd(2010, 4, 15);
    row.acquisitionCost = Yen(1000000);
    // Base 262144 at rate 0.2 gives 52428.8 before rounding, and 262144 − 65536 = 196608 for the
    // closing value.
    row.depreciationBase = Yen(262144);
    row.openingBookValue = Yen(262144);
    row.method = DepreciationMethod::DecliningBalance;
    row.usefulLife = 10;
    row.rate = 0.2;
    row.months = 12;
    row.ordinaryDepreciation = Yen(65536);
    row.totalDepreciation = Yen(65536);
    row.businessRatio = 100;
    row.expenseAmount = Yen(65536);
    row.closingBookValue = Yen(196608);
    row.remarks = "摘要";
    return row;
}

TEST(MakeAssetItemTest, FillsEveryCellOfAStraightLineAsset) {
    ScheduleRow row;
    row.assetName = "建物";
    // 2.5 becomes "  2.50": two decimals, padded on the left to six characters.
    row.quantity = 2.5;
    // 2015 is 平成 27, since 平成 1 is 1989.
    row.acquisitionDate = Date::ymd(2015, 1, 1);
    row.acquisitionCost = Yen(1000000);
    row.openingBookValue = Yen(800000);
    row.depreciationBase = Yen(1000000);
    row.method = DepreciationMethod::StraightLine;
    row.usefulLife = 10;
    // The straight-line rate cell shows "9.999" whatever the rate holds, as in the method table.
    row.rate = 0.1;
    row.months = 12;
    row.ordinaryDepreciation = Yen(100000);
    row.extraDepreciation = Yen(0);
    // 50 becomes "50.0", with one decimal.
    row.businessRatio = 50;
    row.expenseAmount = Yen(50000);
    row.closingBookValue = Yen(700000);
    row.remarks = "店舗";
    row.guaranteeAmount = Yen(5000); // only the declining balance reads it

    // Cells not set here must stay at their defaults, since the whole item is compared.
    DepreciationItem expected;
    expected.SISANMEI = "建物";
    expected.SUURYO = "  2.50";
    expected.SYUTOKUNENGETU_GENGO = "平成";
    expected.SYUTOKUNENGETU_NEN = "27";
    expected.SYUTOKUNENGETU_TUKI = "1";
    expected.SYUTOKUKINGAKU = "1000000";
    expected.KISYUTYOUBOKAKAKU = "800000";
    expected.SYOUKYAKUKISOKINGAKU = "1000000";
    expected.SYOUKYAKUHOUHOU = "2";
    expected.SYOUKYAKURITU = "9.999";
    expected.TAIYOUNENSU = "10";
    expected.SYOUKYAKUKIKAN = "12";
    expected.FUTUUSYOUKYAKUHI = "100000";
    expected.WARIMASISYOUKYAKUHI = "0";
    expected.JIGYOUSENYUWARIAI = "50.0";
    expected.HITUYOUKEIHISANNYUUGAKU = "50000";
    expected.MISYOUKYAKUZANDAKA = "700000";
    expected.TEKIYOU_JYOUDAN = "店舗";
    EXPECT_EQ(MakeAssetItem(row, RoundingMode::HalfAwayFromZero), expected);
}

TEST(MakeAssetItemTest, MethodTable) {
    struct Case {
        std::int32_t method;
        double rate;
        const char* code;
        const char* name;
        const char* rateText;
        const char* revisedRateText;
    };
    // Each case: method code and rate, then the expected method code cell, name, rate cell and
    // revised-rate cell. Codes 1 and 2 show "9.999" whatever the rate, code 2 in the revised-rate
    // cell too; code 3 prints three decimals but caps at "100.0" and cuts the text to five bytes;
    // code 4 shows "1/3"; codes 5, 0 and 7 leave all four cells empty.
    const Case cases[] = {
        {1, 0.1, "2", "", "9.999", ""},
        {2, 0.2, "1", "", "9.999", "9.999"},
        {3, 0.25, "4", "", "0.250", ""},
        {3, 100, "4", "", "100.0", ""},
        {3, 123.4567, "4", "", "100.0", ""},
        {3, 12.3456, "4", "", "12.34", ""}, // "12.346" cut to five bytes
        {4, 0, "3", "", "1/3", ""},
        {5, 0, "", "", "", ""},
        {6, 0.0166, "6", "リース", "0.017", ""},
        {0, 0.5, "", "", "", ""},
        {7, 0.5, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " rate " << c.rate);
        ScheduleRow row = DecliningRow();
        row.method = DepreciationMethodFromCode(c.method);
        row.rate = c.rate;
        const DepreciationItem item = MakeAssetItem(row, RoundingMode::HalfAwayFromZero);
        EXPECT_EQ(item.SYOUKYAKUHOUHOU, c.code);
        EXPECT_EQ(item.SYOUKYAKUMEI, c.name);
        EXPECT_EQ(item.SYOUKYAKURITU, c.rateText);
        EXPECT_EQ(item.KAITEISYOUKYAKURITU, c.revisedRateText);
        // KEIKASOTI stays empty and the remarks stay in the upper TEKIYOU cell for every method,
        // since DecliningRow sets no transitional flag and no guarantee.
        EXPECT_EQ(item.KEIKASOTI, "");
        EXPECT_EQ(item.TEKIYOU_JYOUDAN, "摘要");
        EXPECT_EQ(item.TEKIYOU_GEDAN, "");
    }
}

TEST(MakeAssetItemTest, DecliningBalanceGenerationsAndRevision) {
    struct Case {
        const char* label;
        std::int32_t transitional200;
        std::int32_t transitional250;
        double rate;
        std::int64_t revisedRateUnits;
        std::int64_t guarantee;
        std::int32_t roundingMode;
        DepreciationItem expect; // only the cells these rules touch
    };
    // Builds an expected item holding only the ten cells the loop compares.
    auto cells = [](const char* code, const char* name, const char* keika, const char* rate,
                    const char* revised, const char* hosyou, const char* kaiteiKagaku,
                    const char* chouseimae, const char* upper, const char* lower) {
        DepreciationItem i;
        i.SYOUKYAKUHOUHOU = code;
        i.SYOUKYAKUMEI = name;
        i.KEIKASOTI = keika;
        i.SYOUKYAKURITU = rate;
        i.KAITEISYOUKYAKURITU = revised;
        i.SYOUKYAKUHOSYOUGAKU = hosyou;
        i.KAITEISYUTOKUKAGAKU = kaiteiKagaku;
        i.CHOUSEIMAESYOUKYAKUGAKU = chouseimae;
        i.TEKIYOU_JYOUDAN = upper;
        i.TEKIYOU_GEDAN = lower;
        return i;
    };
    // Base 262,144 yen at 0.2 gives an unadjusted amount of 52,428.8 yen.
    const Case cases[] = {
        {"plain declining balance", 0, 0, 0.2, 0, 0, 1,
         cells("1", "", "", "9.999", "9.999", "", "", "", "摘要", "")},
        {"200% under revision", 1, 0, 0.2, 2500, 65520, 1,
         cells("6", "定率", "", "0.200", "0.250", "65520", "262144", "52429", "改定償却", "摘要")},
        {"200% before revision", 1, 0, 0.2, 2500, 40000, 1,
         cells("6", "定率", "", "0.200", "0.250", "40000", "262144", "52429", "200%定率法",
               "摘要")},
        {"200% rate with four decimals", 1, 0, 0.0666, 670, 0, 1,
         cells("6", "定率", "", "0.067", "0.067", "", "", "", "200%定率法", "摘要")},
        {"200% wins over 250%", 1, 1, 0.2, 2500, 0, 1,
         cells("6", "定率", "", "0.200", "0.250", "", "", "", "200%定率法", "摘要")},
        {"250% transitional", 0, 1, 0.25, 0, 0, 1,
         cells("1", "", "1", "9.999", "9.999", "", "", "", "250%定率法", "摘要")},
        {"250% under revision", 0, 1, 0.25, 0, 70000, 1,
         cells("1", "", "1", "9.999", "9.999", "70000", "262144", "65536", "改定償却", "摘要")},
        {"unadjusted truncated by the rounding mode", 0, 0, 0.2, 0, 52429, 0,
         cells("1", "", "", "9.999", "9.999", "52429", "262144", "52428", "改定償却", "摘要")},
        {"guarantee equal to unadjusted", 0, 0, 0.2, 0, 52429, 1,
         cells("1", "", "", "9.999", "9.999", "52429", "262144", "52429", "摘要", "")},
    };
    // A row is a revision row when the guarantee is above the unadjusted amount: 65520 > 52429
    // puts 改定償却 in the upper cell and moves the remarks down, 40000 leaves the generation label
    // there, and 52429 = 52429 is no revision. The 200% flag gives code "6" and 定率 and wins over
    // the 250% flag; the 250% flag keeps code "1", sets KEIKASOTI to "1" and gives 262144 × 0.25 =
    // 65536 before rounding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScheduleRow row = DecliningRow();
        row.transitional200 = c.transitional200;
        row.transitional250 = c.transitional250;
        row.rate = c.rate;
        // Money units, 10000 to the yen, so 2500 shows as "0.250" and 670 as "0.067".
        row.revisedRate = Money::fromUnits(c.revisedRateUnits);
        row.guaranteeAmount = Yen(c.guarantee);
        // Set only with a guarantee; a zero guarantee leaves the guarantee, revised cost and
        // unadjusted cells empty.
        row.revisedAcquisitionCost = c.guarantee > 0 ? Yen(262144) : Money();
        // Mode 0 cuts 52428.8 to 52428, mode 1 rounds it to 52429.
        const DepreciationItem item = MakeAssetItem(row, RoundingModeFromCode(c.roundingMode));
        EXPECT_EQ(item.SYOUKYAKUHOUHOU, c.expect.SYOUKYAKUHOUHOU);
        EXPECT_EQ(item.SYOUKYAKUMEI, c.expect.SYOUKYAKUMEI);
        EXPECT_EQ(item.KEIKASOTI, c.expect.KEIKASOTI);
        EXPECT_EQ(item.SYOUKYAKURITU, c.expect.SYOUKYAKURITU);
        EXPECT_EQ(item.KAITEISYOUKYAKURITU, c.expect.KAITEISYOUKYAKURITU);
        EXPECT_EQ(item.SYOUKYAKUHOSYOUGAKU, c.expect.SYOUKYAKUHOSYOUGAKU);
        EXPECT_EQ(item.KAITEISYUTOKUKAGAKU, c.expect.KAITEISYUTOKUKAGAKU);
        EXPECT_EQ(item.CHOUSEIMAESYOUKYAKUGAKU, c.expect.CHOUSEIMAESYOUKYAKUGAKU);
        EXPECT_EQ(item.TEKIYOU_JYOUDAN, c.expect.TEKIYOU_JYOUDAN);
        EXPECT_EQ(item.TEKIYOU_GEDAN, c.expect.TEKIYOU_GEDAN);
    }
}

TEST(MakeAssetItemTest, QuantityRatioLifeAndMonthsCells) {
    struct Case {
        double quantity;
        double ratio;
        std::int32_t life;
        std::int32_t months;
        const char* suuryo;
        const char* wariai;
        const char* lifeCell;
        const char* monthsCell;
    };
    // Zero and negative values give empty cells; the quantity keeps two decimals padded to six but
    // grows past that, as "1234.50", and the ratio keeps one decimal, 5.25 giving "5.3" and 99.95
    // "100.0".
    const Case cases[] = {
        {1, 100, 10, 12, "  1.00", "100.0", "10", "12"},
        {0, 0, 0, 0, "", "", "", ""},
        {-1, -50, -1, -3, "", "", "", ""},
        {123.456, 50, 1, 1, "123.46", "50.0", "1", "1"},
        {1234.5, 5.25, 2, 6, "1234.50", "5.3", "2", "6"},
        {0.005, 99.95, 3, 7, "  0.01", "100.0", "3", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quantity " << c.quantity << " ratio " << c.ratio);
        ScheduleRow row = DecliningRow();
        row.quantity = c.quantity;
        row.businessRatio = c.ratio;
        row.usefulLife = c.life;
        row.months = c.months;
        const DepreciationItem item = MakeAssetItem(row, RoundingMode::HalfAwayFromZero);
        EXPECT_EQ(item.SUURYO, c.suuryo);
        EXPECT_EQ(item.SUURYOTANI, "");
        EXPECT_EQ(item.JIGYOUSENYUWARIAI, c.wariai);
        EXPECT_EQ(item.TAIYOUNENSU, c.lifeCell);
        EXPECT_EQ(item.SYOUKYAKUKIKAN, c.monthsCell);
    }
}

TEST(JapaneseEraTest, EraBoundaries) {
    struct Case {
        Date date;
        const char* era;
        int year;
    };
    // Each era's first day next to the day before it: 2019-05-01 starts 令和, 1989-01-08 平成,
    // 1926-12-25 昭和, 1912-07-30 大正, and 明治 counts from 1868-01-01.
    const Case cases[] = {
        {Date::ymd(2019, 5, 1), "令和", 1},    {Date::ymd(2019, 4, 30), "平成", 31},
        {Date::ymd(2024, 12, 31), "令和", 6},  {Date::ymd(1989, 1, 8), "平成", 1},
        {Date::ymd(1989, 1, 7), "昭和", 64},   {Date::ymd(1926, 12, 25), "昭和", 1},
        {Date::ymd(1926, 12, 24), "大正", 15}, {Date::ymd(1912, 7, 30), "大正", 1},
        {Date::ymd(1912, 7, 29), "明治", 45},  {Date::ymd(1868, 1, 1), "明治", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toSlashText());
        const auto era = ToJapaneseEra(c.date);
        ASSERT_TRUE(era.has_value());
        EXPECT_EQ(era->eraName, c.era);
        EXPECT_EQ(era->year, c.year);
    }
    // Dates before 明治 1 and the unset Date give no era, so callers get nullopt to handle.
    EXPECT_FALSE(ToJapaneseEra(Date::ymd(1867, 12, 31)).has_value());
    EXPECT_FALSE(ToJapaneseEra(Date()).has_value());
}

TEST(ExportTextFormatTest, NumberForms) {
    // MoneyZeroForm prints whole yen with a half going up, 1.5 yen giving "2", and zero as "0";
    // MoneyHashForm gives an empty string for zero and for amounts that round to zero, 0.4999 yen
    // included.
    EXPECT_EQ(MoneyZeroForm(Money()), "0");
    EXPECT_EQ(MoneyZeroForm(Yen(-1234567)), "-1234567");
    EXPECT_EQ(MoneyZeroForm(Money::fromUnits(12345)), "1"); // 1.2345 yen
    EXPECT_EQ(MoneyZeroForm(Money::fromUnits(15000)), "2");
    EXPECT_EQ(MoneyHashForm(Money()), "");
    EXPECT_EQ(MoneyHashForm(Money::fromUnits(4999)), "");
    EXPECT_EQ(MoneyHashForm(Yen(-5)), "-5");

    // FormatFixed(value, decimals, width) pads on the left to width but 999.995 still gives the
    // seven-character "1000.00"; a negative that rounds to zero loses its sign, -0.04 giving
    // "0.0"; -2.25 goes away from zero to "-2.3"; 1.005, held just below that in binary, still
    // gives "1.01".
    const struct {
        double value;
        int decimals;
        int width;
        const char* text;
    } cases[] = {
        {0.0666, 3, 0, "0.067"},   {0.0665, 3, 0, "0.067"}, {0.2, 3, 0, "0.200"},
        {1.005, 2, 6, "  1.01"},   {0, 2, 6, "  0.00"},     {999.995, 2, 6, "1000.00"},
        {-0.04, 1, 0, "0.0"},      {-2.25, 1, 0, "-2.3"},   {1e20, 1, 0, "100000000000000000000.0"},
        {12.3456, 3, 0, "12.346"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " / " << c.decimals);
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.text);
    }
}

// The unadjusted amount is base × rate rounded to the money unit with ties to
// even, then to whole yen by the data set's mode (2 away from zero, also
// below zero); the row is a revision row only when the guarantee amount is
// above it.
TEST(MakeAssetItemTest, UnadjustedAmountTiesAndNegativesInEveryMode) {
    struct Case {
        const char* label;
        std::int64_t baseUnits;
        double rate;
        std::int32_t mode;
        std::int64_t guarantee;
        const char* unadjusted;
        bool revision;
    };
    const Case cases[] = {
        // 100.0001 × 0.500 = 50.00005: a tie of the money unit, to the even
        // 50.0000, so every mode gives 50 and a guarantee of 51 revises.
        {"unit tie to even, mode 0", 1000001, 0.5, 0, 51, "50", true},
        {"unit tie to even, mode 1", 1000001, 0.5, 1, 51, "50", true},
        {"unit tie to even, mode 2", 1000001, 0.5, 2, 51, "50", true},
        // 100.0003 × 0.500 = 50.00015 goes up to the even 50.0002: mode 2
        // gives 51, which a guarantee of 51 does not exceed.
        {"unit tie up to even, mode 0", 1000003, 0.5, 0, 51, "50", true},
        {"unit tie up to even, mode 1", 1000003, 0.5, 1, 51, "50", true},
        {"unit tie up to even, mode 2", 1000003, 0.5, 2, 51, "51", false},
        // Half a yen: 101 × 0.500 = 50.5.
        {"half yen, mode 0", 1010000, 0.5, 0, 51, "50", true},
        {"half yen, mode 1", 1010000, 0.5, 1, 51, "51", false},
        {"half yen, mode 2", 1010000, 0.5, 2, 51, "51", false},
        // Below zero (a negative opening book value): -101 × 0.500 = -50.5.
        {"negative half yen, mode 0", -1010000, 0.5, 0, 1, "-50", true},
        {"negative half yen, mode 1", -1010000, 0.5, 1, 1, "-51", true},
        {"negative half yen, mode 2", -1010000, 0.5, 2, 1, "-51", true},
        // -100.0003 × 0.500 = -50.00015, to the even -50.0002.
        {"negative unit tie, mode 0", -1000003, 0.5, 0, 1, "-50", true},
        {"negative unit tie, mode 1", -1000003, 0.5, 1, 1, "-50", true},
        {"negative unit tie, mode 2", -1000003, 0.5, 2, 1, "-51", true},
        // -0.3 yen stays below zero in mode 2: 0.6 × 0.500.
        {"small negative, mode 2", -6000, 0.5, 2, 1, "-1", true},
        {"small negative, mode 0", -6000, 0.5, 0, 1, "0", true},
        // A rate with four decimals: 1,000.0005 × 0.0655 = 65.50003275.
        {"four-decimal rate, mode 0", 10000005, 0.0655, 0, 66, "65", true},
        {"four-decimal rate, mode 1", 10000005, 0.0655, 1, 66, "66", false},
        {"four-decimal rate, mode 2", 10000005, 0.0655, 2, 66, "66", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only base, rate and guarantee change, so the unadjusted cell and the two TEKIYOU cells
        // are the only outcomes checked.
        ScheduleRow row = DecliningRow();
        row.depreciationBase = Money::fromUnits(c.baseUnits);
        row.rate = c.rate;
        row.guaranteeAmount = Yen(c.guarantee);
        const DepreciationItem item = MakeAssetItem(row, RoundingModeFromCode(c.mode));
        EXPECT_EQ(item.CHOUSEIMAESYOUKYAKUGAKU, c.unadjusted);
        // A revision row moves DecliningRow's remarks 摘要 to the lower cell and leaves the upper
        // one to 改定償却.
        EXPECT_EQ(item.TEKIYOU_JYOUDAN, c.revision ? "改定償却" : "摘要");
        EXPECT_EQ(item.TEKIYOU_GEDAN, c.revision ? "摘要" : "");
    }
}

// Seeded random declining-balance rows and small assets: the unadjusted
// amount and the small-asset sum are the exact products rounded to the money
// unit with ties to even, then by the mode, whatever the figures.
TEST(MakeAssetItemTest, RandomRowsRoundExactProductsByTheMode) {
    // The fixed seed 20 makes all 5000 cases the same on every run, so a failing trace can be
    // replayed.
    std::mt19937_64 random(20);
    auto pick = [&random](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    for (int i = 0; i < 5000; ++i) {
        const std::int32_t mode = static_cast<std::int32_t>(pick(0, 2));
        // Amounts one unit beside a whole yen put many ties right beside a
        // whole yen, where the tie decides the whole-yen figure.
        Money base = Money::fromUnits(pick(-100000000, 10000000000));
        // Half the cases, i % 4 of 0 or 1, use a whole yen plus or minus one unit.
        if (i % 4 < 2) {
            base = Money::fromUnits(pick(-10000, 1000000) * Money::kUnitsPerYen +
                                    (i % 4 == 0 ? 1 : -1));
        }
        // Rates of 0.5, 0.25, ... make ties frequent.
        const std::int64_t rateUnits = i % 2 == 0 ? 10000 >> pick(1, 4) : pick(1, 10000);
        const Money guarantee = Yen(pick(1, 100000));
        SCOPED_TRACE(testing::Message()
                     << "base units " << base.units() << " rate units " << rateUnits << " mode "
                     << mode << " guarantee " << guarantee.truncatedYen());
        ScheduleRow row = DecliningRow();
        row.depreciationBase = base;
        row.rate = static_cast<double>(rateUnits) / 10000.0;
        row.guaranteeAmount = guarantee;
        const DepreciationItem item = MakeAssetItem(row, RoundingModeFromCode(mode));

        // The expected amount is worked out from the integer rate units, not from the double rate
        // given to the row.
        const test::ExactUnits exact = test::ExactProduct(base, rateUnits, 10000);
        const Money rounded = test::NearestUnitTiesToEven(exact);
        const Money unadjusted = RoundYen(RoundingModeFromCode(mode), rounded);
        test::ExpectWholeYenByMode(mode, unadjusted, rounded, exact);
        ASSERT_EQ(item.CHOUSEIMAESYOUKYAKUGAKU, std::to_string(unadjusted.truncatedYen()));
        // Same rule as above: revision only when the guarantee is strictly above the unadjusted
        // amount.
        ASSERT_EQ(item.TEKIYOU_JYOUDAN, guarantee > unadjusted ? "改定償却" : "摘要");

        ScheduleRow small;
        small.method = DepreciationMethod::SmallAmount;
        small.acquisitionDate = Date::ymd(2024, 3, 1);
        small.acquisitionCost = Money::fromUnits(pick(0, 3000000000));
        // ratioUnits / 10000 is the ratio, at most 100; as a share of one it is ratioUnits /
        // 1000000, the divisor passed to ExactProduct.
        const std::int64_t ratioUnits = pick(0, 1000000);
        small.businessRatio = static_cast<double>(ratioUnits) / 10000.0;
        const test::ExactUnits share =
            test::ExactProduct(small.acquisitionCost, ratioUnits, 1000000);
        const Money shareRounded = test::NearestUnitTiesToEven(share);
        const Money sum = RoundYen(RoundingModeFromCode(mode), shareRounded);
        test::ExpectWholeYenByMode(mode, sum, shareRounded, share);
        // A zero sum gives an empty SYUTOKUKINGAKU, not "0".
        ASSERT_EQ(MakeSmallAssetItem({small}, Date::ymd(2024, 1, 1), RoundingModeFromCode(mode))
                      .SYUTOKUKINGAKU,
                  sum.isZero() ? std::string() : std::to_string(sum.truncatedYen()));
    }
}

TEST(MakeSmallAssetItemTest, SumsRoundedBusinessShares) {
    auto small = [](std::int64_t cost, double ratio) {
        ScheduleRow row;
        row.method = DepreciationMethod::SmallAmount;
        row.assetName = "パソコン";
        row.acquisitionDate = Date::ymd(2024, 3, 1);
        row.acquisitionCost = Yen(cost);
        row.businessRatio = ratio;
        return row;
    };
    struct Case {
        ScheduleRows rows;
        std::int32_t mode;
        const char* sum;
    };
    // 50% of 100000 is 50000 and 33.3% of 99999 is 33299.667, so mode 1 gives 50000 + 33300 =
    // 83300 and mode 0 gives 50000 + 33299 = 83299. 40% of 1 yen is 0.4, which mode 1 takes to 0
    // each time, leaving the cell empty, while mode 2 takes each to 1 for "2". A zero ratio sums
    // to nothing.
    const Case cases[] = {
        {{small(100000, 50), small(99999, 33.3)}, 1, "83300"}, // 50,000 + 33,299.667
        {{small(100000, 50), small(99999, 33.3)}, 0, "83299"},
        {{small(1, 40), small(1, 40)}, 1, ""}, // 0.4 + 0.4 each rounded away
        {{small(1, 40), small(1, 40)}, 2, "2"},
        {{small(300000, 0)}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sum " << c.sum);
        const DepreciationItem item =
            MakeSmallAssetItem(c.rows, Date::ymd(2024, 1, 1), RoundingModeFromCode(c.mode));
        // Only the name, era cells, the sum in both SYUTOKUKINGAKU and HITUYOUKEIHISANNYUUGAKU,
        // the method cells and the two remarks are filled; the month cell stays empty.
        DepreciationItem expected;
        expected.SISANMEI = "少額減価償却資産";
        expected.SYUTOKUNENGETU_GENGO = "令和";
        expected.SYUTOKUNENGETU_NEN = "6";
        expected.SYUTOKUKINGAKU = c.sum;
        expected.HITUYOUKEIHISANNYUUGAKU = c.sum;
        expected.SYOUKYAKUHOUHOU = "6";
        expected.SYOUKYAKUMEI = "少額";
        expected.TEKIYOU_JYOUDAN = "措法28の2";
        expected.TEKIYOU_GEDAN = "（明細は別途保管）";
        EXPECT_EQ(item, expected);
    }
}

TEST(MakeDepreciationItemsTest, SkipsTheSeparateListRowAndEndsWithTheSmallAssetItem) {
    ScheduleRow separate;
    separate.method = DepreciationMethod::SmallAmount;
    separate.assetName = "(明細は別途保管)";
    separate.acquisitionDate = Date::ymd(2024, 12, 31);
    ScheduleRow namedSummary = separate;
    namedSummary.assetName = "パソコン"; // the loader names it after the first small asset
    ScheduleRow fullWidth = separate;
    fullWidth.assetName = "（明細は別途保管）"; // only the half-width name is skipped
    ScheduleRow smallAsset = separate;
    smallAsset.assetName = "パソコン";
    smallAsset.acquisitionCost = Yen(100000);
    smallAsset.businessRatio = 100;

    // separate is dropped; namedSummary stays as an ordinary item with an empty method code, the
    // full-width name stays, and the small list adds one item at the end.
    const auto items =
        MakeDepreciationItems({DecliningRow(), separate, namedSummary, fullWidth}, {smallAsset},
                              Date::ymd(2024, 1, 1), RoundingMode::HalfAwayFromZero);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].SISANMEI, "営業車");
    EXPECT_EQ(items[1].SISANMEI, "パソコン");
    EXPECT_EQ(items[1].SYOUKYAKUHOUHOU, "");
    EXPECT_EQ(items[2].SISANMEI, "（明細は別途保管）");
    EXPECT_EQ(items[3].SISANMEI, "少額減価償却資産");
    EXPECT_EQ(items[3].SYUTOKUKINGAKU, "100000");

    // With no small assets there is no small-asset item, so a list holding only the separate-list
    // row gives nothing.
    EXPECT_TRUE(
        MakeDepreciationItems({separate}, {}, Date::ymd(2024, 1, 1), RoundingMode::HalfAwayFromZero)
            .empty());
    EXPECT_TRUE(MakeDepreciationItems({}, {}, Date::ymd(2024, 1, 1), RoundingMode::HalfAwayFromZero)
                    .empty());
}

TEST(MakeDepreciationItemsTest, AssetWithoutAcquisitionDateStopsTheExport) {
    ScheduleRow undated = DecliningRow();
    undated.assetName = "机";
    undated.acquisitionDate = Date();
    // The first row is dated; the call still throws because of the second.
    const auto error = CatchExportError([&] {
        MakeDepreciationItems({DecliningRow(), undated}, {}, Date::ymd(2024, 1, 1),
                              RoundingMode::HalfAwayFromZero);
    });
    ASSERT_TRUE(error.has_value());
    // what() holds the fixed text and detail() the asset name; the export test shows the two
    // joined by \r in the shown message.
    EXPECT_STREQ(error->what(), "取得年月が設定されていません。");
    EXPECT_EQ(error->code(), ExportErrorCode::UndatedAssets);
    EXPECT_EQ(error->detail(), "資産名:机");
}

TEST(MakeDepreciationItemsTest, EveryAssetWithoutAcquisitionDateIsNamed) {
    const auto undated = [](const std::string& name) {
        ScheduleRow row = DecliningRow();
        row.assetName = name;
        row.acquisitionDate = Date();
        return row;
    };
    struct Case {
        int count;
        std::string detail;
    };
    // Names are joined with \r; only the first ten are listed and the rest counted, 13 − 10 giving
    // ほか3件.
    const Case cases[] = {
        {2, "資産名:資産1\r資産名:資産2"},
        {10, "資産名:資産1\r資産名:資産2\r資産名:資産3\r資産名:資産4\r資産名:資産5\r"
             "資産名:資産6\r資産名:資産7\r資産名:資産8\r資産名:資産9\r資産名:資産10"},
        {13, "資産名:資産1\r資産名:資産2\r資産名:資産3\r資産名:資産4\r資産名:資産5\r"
             "資産名:資産6\r資産名:資産7\r資産名:資産8\r資産名:資産9\r資産名:資産10\r"
             "ほか3件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Dated rows sit between the undated ones, and only the undated rows are named, in their
        // order.
        ScheduleRows rows{DecliningRow()};
        for (int i = 1; i <= c.count; ++i) {
            rows.push_back(undated("資産" + std::to_string(i)));
            rows.push_back(DecliningRow());
        }
        const auto error = CatchExportError([&] {
            MakeDepreciationItems(rows, {}, Date::ymd(2024, 1, 1), RoundingMode::HalfAwayFromZero);
        });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), ExportErrorCode::UndatedAssets);
        EXPECT_EQ(error->detail(), c.detail);
    }
}

} // namespace
} // namespace verda
