/*
 * Runs StatementLoader against real data-set databases built with RegisterFixture. It checks the
 * main and small-asset lists, the PrintedSchedule and its overflow per form, the totals, the
 * header, error reporting and the streaming path through a ScheduleRowSink. Each test writes
 * register rows, opens the database in a DataModule with the 2024 facts, and then builds a loader
 * on the data module's data-set transaction, error reporter and facts for a chosen form. It calls
 * loadStatement before reading any result. Tests over several forms detach the data-set database
 * and open a fresh fixture for each case. RecordingInteraction collects the messages shown on the
 * error path.
 */
#include "statement/register_fixture.h"
#include "statement/statement_loader.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace verda {
namespace {

/// The facts of the data set open in the context, loaded in another form.
StatementFacts FactsOf(const AppContext& context, StatementForm form) {
    // Only the form is overridden, so the loader's form can differ from the code type stored in
    // the settings.
    StatementFacts facts = StatementFactsOf(context.currentDataSet.settings);
    facts.form = form;
    return facts;
}

using test::AssetSpec;
using test::SmallAsset;
using test::StraightLineAsset;

class StatementLoaderTest : public testing::Test {
protected:
    // The log folder and the DATA directory are made before the DataModule and the fixture
    // database are created. The fixture file is created here but attached only when a test calls
    // open.
    void SetUp() override {
        context_.appFolders.logFolder = (folder_.path() / "log").string();
        std::filesystem::create_directories(context_.appFolders.logFolder);
        std::filesystem::create_directories(folder_.path() / "DATA");
        dm_ = std::make_unique<DataModule>(context_, ui_);
        register_ = std::make_unique<test::RegisterFixture>(folder_.path() / "DATA" / "ztacc.fdb");
    }
    // The data module, and with it its connection to the fixture file, is released before any
    // member is destroyed.
    void TearDown() override { dm_.reset(); }

    // Rows are inserted and committed through the fixture's own connection before the data module
    // attaches.
    void open(const std::vector<AssetSpec>& assets, std::int32_t codeType = 1) {
        register_->insert(assets);
        register_->openIn(*dm_, test::DataSetFacts2024(codeType));
    }

    // Asset i gets cost 100000*(i+1), opening 80000*(i+1) and life 10, so its ordinary
    // depreciation is 10000*(i+1); the third asset has 30000. REC and names start at firstRec.
    static std::vector<AssetSpec> numberedAssets(int count, int firstRec = 1) {
        std::vector<AssetSpec> assets;
        for (int i = 0; i < count; ++i) {
            AssetSpec a = StraightLineAsset(firstRec + i, "資産" + std::to_string(firstRec + i),
                                            100000 * (i + 1), 80000 * (i + 1), 10);
            a.KANRI = std::string(i < 9 ? "A0" : "A") + std::to_string(i + 1); // sorts as text
            assets.push_back(a);
        }
        return assets;
    }

    test::TempFolder folder_;
    AppContext context_;
    test::RecordingInteraction ui_;
    std::unique_ptr<DataModule> dm_;
    std::unique_ptr<test::RegisterFixture> register_;
};

// Eleven main assets fit the general form's eleven detail rows. Adding one small asset needs a
// summary row that no longer fits, so the second load overflows.
TEST_F(StatementLoaderTest, ElevenGeneralAssetsFillThePrintedRowsOneSmallAssetMoreOverflows) {
    open(numberedAssets(11));
    StatementLoader fitting(dm_->connections().dataSetTransaction(), dm_->errors(),
                            FactsOf(dm_->context(), StatementForm::General));
    fitting.loadStatement();
    ASSERT_FALSE(fitting.loadFailed());
    EXPECT_EQ(fitting.mainRows().size(), 11u);
    EXPECT_TRUE(fitting.smallAssetRows().empty());
    const PrintedSchedule& area = fitting.printedSchedule();
    ASSERT_EQ(area.rows.size(), 12u);
    EXPECT_EQ(area.scheduleOverflow, 0);
    EXPECT_EQ(area.hasSmallAssets, 0);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(area.rows[i].assetName, "資産" + std::to_string(i + 1));
    }
    // 10,000 + 20,000 + ... + 110,000
    EXPECT_EQ(area.totals().ordinaryDepreciation, Money::fromYen(660000));
    EXPECT_TRUE(ui_.messages.empty());

    // The row goes into the same database, and a new loader reads all twelve register rows.
    register_->insert({SmallAsset(20, "パソコン", 150000, Date::ymd(2024, 3, 10))});
    StatementLoader overflowing(dm_->connections().dataSetTransaction(), dm_->errors(),
                                FactsOf(dm_->context(), StatementForm::General));
    overflowing.loadStatement();
    const PrintedSchedule& full = overflowing.printedSchedule();
    EXPECT_EQ(full.scheduleOverflow, 1);
    EXPECT_EQ(full.hasSmallAssets, 1);
    EXPECT_EQ(full.rows[0].assetName, "別紙参照");
    EXPECT_EQ(full.rows[1].assetName, "");
    ASSERT_EQ(overflowing.mainRows().size(), 12u);
    const ScheduleRow& summary = overflowing.mainRows().back();
    EXPECT_EQ(summary.assetName, "パソコン");
    EXPECT_EQ(summary.isSummaryRow, 1);
    EXPECT_EQ(summary.method, DepreciationMethod::SmallAmount);
    EXPECT_EQ(summary.acquisitionDate, Date::ymd(2024, 12, 31));
    EXPECT_EQ(summary.acquisitionCost, Money::fromYen(150000));
    EXPECT_EQ(summary.remarks, "措法28の2");
    ASSERT_EQ(overflowing.smallAssetRows().size(), 1u);
    EXPECT_EQ(full.totals().ordinaryDepreciation, Money::fromYen(660000));
    // The main assets' ordinary depreciation is unchanged, and the expense grows by the small
    // asset's full 150000.
    EXPECT_EQ(full.totals().expenseAmount, area.totals().expenseAmount + Money::fromYen(150000));
}

// Code type 2 gets thirteen printed rows and the others twelve. A case overflows once its assets
// outnumber the detail rows: twelve fit on code type 2, thirteen do not.
TEST_F(StatementLoaderTest, DetailRowsPerForm) {
    const struct {
        std::int32_t codeType;
        int assets;
        std::int32_t overflow;
    } cases[] = {{1, 11, 0}, {3, 12, 1}, {2, 12, 0}, {2, 13, 1}, {4, 11, 0}, {4, 12, 1}};
    int firstRec = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code type " << c.codeType << ", " << c.assets);
        test::TempFolder folder;
        test::RegisterFixture reg(folder.path() / "ztacc.fdb");
        reg.insert(numberedAssets(c.assets, firstRec));
        // The data-set database is detached before openIn attaches it to this case's file.
        dm_->connections().dataSetDatabase().detach();
        reg.openIn(*dm_, test::DataSetFacts2024(c.codeType));
        auto loader = std::make_unique<StatementLoader>(
            dm_->connections().dataSetTransaction(), dm_->errors(),
            FactsOf(dm_->context(), *StatementFormFromCode(c.codeType)));
        loader->loadStatement();
        ASSERT_FALSE(loader->loadFailed());
        const auto& area = loader->printedSchedule();
        EXPECT_EQ(area.rows.size(), c.codeType == 2 ? 13u : 12u);
        EXPECT_EQ(area.scheduleOverflow, c.overflow);
        EXPECT_EQ(loader->mainRows().size(), static_cast<std::size_t>(c.assets));
        EXPECT_EQ(area.rows[0].assetName,
                  c.overflow ? "別紙参照" : "資産" + std::to_string(firstRec));
        // firstRec moves on by 100 so each case's first asset name differs from every earlier
        // case.
        firstRec += 100;
    }
}

TEST_F(StatementLoaderTest, SmallAssetsOfThePeriodGoBelowTheAssetsOthersNowhere) {
    std::vector<AssetSpec> assets = numberedAssets(3);
    assets.push_back(SmallAsset(10, "机", 80000, Date::ymd(2024, 5, 1)));
    assets.push_back(SmallAsset(11, "椅子", 20000, Date::ymd(2024, 1, 1)));
    // Acquired the day before the period starts, this asset lands in no list.
    assets.push_back(SmallAsset(12, "古い棚", 50000, Date::ymd(2023, 12, 31)));
    // Dated after the period: not counted, but taken as acquired at its start.
    assets.push_back(SmallAsset(13, "先日付", 30000, Date::ymd(2025, 1, 5)));
    open(assets);
    StatementLoader loader(dm_->connections().dataSetTransaction(), dm_->errors(),
                           FactsOf(dm_->context(), StatementForm::General));
    loader.loadStatement();

    // Three main rows, and three small rows: the two dated in 2024 and the one dated after the
    // period.
    ASSERT_EQ(loader.mainRows().size(), 3u);
    ASSERT_EQ(loader.smallAssetRows().size(), 3u);
    EXPECT_EQ(loader.smallAssetRows()[0].assetName, "机");
    EXPECT_EQ(loader.smallAssetRows()[1].assetName, "椅子");
    EXPECT_EQ(loader.smallAssetRows()[2].assetName, "先日付");
    // The after-period date is replaced by the period start.
    EXPECT_EQ(loader.smallAssetRows()[2].acquisitionDate, Date::ymd(2024, 1, 1));
    const auto& area = loader.printedSchedule();
    EXPECT_EQ(area.scheduleOverflow, 0);
    EXPECT_EQ(area.rows[3].assetName, "机");
    EXPECT_EQ(area.rows[3].isSummaryRow, 1);
    // The summary takes the first small row's name and sums the small rows of the period: 80000 +
    // 20000 + 30000 = 130000.
    EXPECT_EQ(area.rows[3].acquisitionCost, Money::fromYen(130000));
    EXPECT_EQ(area.rows[4].assetName, "");
    // 10,000 + 20,000 + 30,000 of the assets, 130,000 of the small assets of
    // the period; the old desk adds nothing.
    EXPECT_EQ(area.totals().expenseAmount, Money::fromYen(190000));
}

TEST_F(StatementLoaderTest, ListingOrderStatusesAndMethodsKeptAsTheRegisterHasThem) {
    // The four rows are a disposal and a sale (both with JYOBAI and GENSYODATE set), one with an
    // opening value of 1, and one with no method. All four must stay in the main list.
    AssetSpec disposed = StraightLineAsset(1, "除却資産", 100000, 50000, 10);
    disposed.KANRI = "10";
    disposed.JYOBAI = 1;
    disposed.GENSYODATE = Date::ymd(2024, 6, 30);
    AssetSpec sold = StraightLineAsset(2, "売却資産", 100000, 50000, 10);
    sold.KANRI = "2";
    sold.JYOBAI = 2;
    sold.GENSYODATE = Date::ymd(2024, 6, 30);
    AssetSpec done = StraightLineAsset(3, "償却済資産", 100000, 1, 10);
    done.KANRI = "2";
    AssetSpec unknown = StraightLineAsset(4, "方法なし", 100000, 50000, 10);
    unknown.KANRI = "";
    // Resetting the optional writes NULL for the method column.
    unknown.GSHOUHOU.reset();
    open({disposed, sold, done, unknown});
    StatementLoader loader(dm_->connections().dataSetTransaction(), dm_->errors(),
                           FactsOf(dm_->context(), StatementForm::General));
    loader.loadStatement();

    ASSERT_EQ(loader.mainRows().size(), 4u);
    // KANRI sorts as text ("" < "10" < "2"), ties by REC.
    EXPECT_EQ(loader.mainRows()[0].assetName, "方法なし");
    // A NULL method loads as DepreciationMethod::None.
    EXPECT_EQ(loader.mainRows()[0].method, DepreciationMethod::None);
    EXPECT_EQ(loader.mainRows()[1].assetName, "除却資産");
    EXPECT_EQ(loader.mainRows()[2].assetName, "売却資産");
    EXPECT_EQ(loader.mainRows()[3].assetName, "償却済資産");
    // A NULL method is counted nowhere: three rows fit without overflow.
    EXPECT_EQ(loader.printedSchedule().scheduleOverflow, 0);
}

TEST_F(StatementLoaderTest, TransitionalSwitchesOnlyOnTheGeneralForm) {
    // The register row sets both switches and a cost adjustment. They carry through on code type 1
    // only and read 0 and an empty Money on code types 2 and 4.
    AssetSpec declining = StraightLineAsset(1, "機械", 1000000, 262144, 10);
    declining.GSHOUHOU = 2;
    declining.SYUTODATE = Date::ymd(2010, 4, 1);
    declining.TEIRITU200 = 1;
    declining.TEIRITU250 = 1;
    declining.SYUTOKUKAGAKUCHOSEI = Money::fromYen(900000);
    for (std::int32_t codeType : {1, 2, 4}) {
        SCOPED_TRACE(codeType);
        test::TempFolder folder;
        test::RegisterFixture reg(folder.path() / "ztacc.fdb");
        reg.insert({declining});
        dm_->connections().dataSetDatabase().detach();
        reg.openIn(*dm_, test::DataSetFacts2024(codeType));
        auto loader = std::make_unique<StatementLoader>(
            dm_->connections().dataSetTransaction(), dm_->errors(),
            FactsOf(dm_->context(), *StatementFormFromCode(codeType)));
        loader->loadStatement();
        ASSERT_EQ(loader->mainRows().size(), 1u);
        const ScheduleRow& row = loader->mainRows()[0];
        // The rate kind is Rate200 on every form.
        EXPECT_EQ(row.rateKind, RateGeneration::Rate200);
        EXPECT_EQ(row.transitional200, codeType == 1 ? 1 : 0);
        EXPECT_EQ(row.transitional250, codeType == 1 ? 1 : 0);
        EXPECT_EQ(row.acquisitionCostAdjustment, codeType == 1 ? Money::fromYen(900000) : Money());
    }
}

TEST_F(StatementLoaderTest, EmptyRegisterGivesEmptyListsAndZeroTotals) {
    // With no rows, open skips the insert and only attaches.
    open({});
    StatementLoader loader(dm_->connections().dataSetTransaction(), dm_->errors(),
                           FactsOf(dm_->context(), StatementForm::Agriculture));
    loader.loadStatement();
    EXPECT_FALSE(loader.loadFailed());
    EXPECT_TRUE(loader.mainRows().empty());
    EXPECT_TRUE(loader.smallAssetRows().empty());
    EXPECT_TRUE(loader.printedSchedule().totals().ordinaryDepreciation.isZero());
    EXPECT_TRUE(loader.printedSchedule().totals().expenseAmount.isZero());
    EXPECT_EQ(loader.header().tradeName, "山田商店");
    EXPECT_EQ(loader.header().periodEnd, Date::ymd(2024, 12, 31));
}

TEST_F(StatementLoaderTest, FailedLoadIsReportedOnceAndMarked) {
    open(numberedAssets(2));
    {
        // Dropping KS_SISAN through the data module's own attachment makes the next load's query
        // fail.
        Transaction ddl(dm_->connections().dataSetDatabase(), TransactionKind::ReadCommitted);
        ddl.start();
        ddl.executeImmediate("DROP TABLE KS_SISAN");
        ddl.commit();
    }
    StatementLoader loader(dm_->connections().dataSetTransaction(), dm_->errors(),
                           FactsOf(dm_->context(), StatementForm::General));
    loader.loadStatement();
    EXPECT_TRUE(loader.loadFailed());
    // When the loader starts the transaction itself, the failure is shown once, carries the
    // record-fetch message, and leaves the transaction inactive.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find("青色申告決算書レコードの取得に失敗しました。"),
              std::string::npos);
    EXPECT_FALSE(dm_->connections().dataSetTransaction().active());

    // In a transaction somebody else started, the load stays silent.
    ui_.messages.clear();
    // With the data-set transaction already started by the caller, the loader only sets loadFailed
    // and shows nothing. The test then rolls the transaction back itself.
    dm_->connections().dataSetTransaction().start();
    StatementLoader silent(dm_->connections().dataSetTransaction(), dm_->errors(),
                           FactsOf(dm_->context(), StatementForm::RealEstate));
    silent.loadStatement();
    EXPECT_TRUE(silent.loadFailed());
    EXPECT_TRUE(ui_.messages.empty());
    dm_->connections().dataSetTransaction().rollback();
}

// Keeps what a row sink is handed.
struct RecordingSink : ScheduleRowSink {
    void addMainRow(const ScheduleRow& row) override { mainRows.push_back(row); }
    void addSmallAssetRow(const ScheduleRow& row) override { smallRows.push_back(row); }
    void assetsDone(std::int64_t count) override { counts.push_back(count); }
    ScheduleRows mainRows;
    ScheduleRows smallRows;
    std::vector<std::int64_t> counts;
};

// Builds a fresh loader on the data module's current data-set transaction. Calling it after openIn
// makes the facts match the case's code type.
std::unique_ptr<StatementLoader> LoaderFor(DataModule& dm, std::int32_t codeType) {
    return std::make_unique<StatementLoader>(
        dm.connections().dataSetTransaction(), dm.errors(),
        FactsOf(dm.context(), *StatementFormFromCode(codeType)));
}

// Compares only the fields both load paths must agree on.
void ExpectSameRow(const ScheduleRow& a, const ScheduleRow& b) {
    EXPECT_EQ(a.assetName, b.assetName);
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.acquisitionDate, b.acquisitionDate);
    EXPECT_EQ(a.acquisitionCost, b.acquisitionCost);
    EXPECT_EQ(a.ordinaryDepreciation, b.ordinaryDepreciation);
    EXPECT_EQ(a.totalDepreciation, b.totalDepreciation);
    EXPECT_EQ(a.expenseAmount, b.expenseAmount);
    EXPECT_EQ(a.closingBookValue, b.closingBookValue);
    EXPECT_EQ(a.remarks, b.remarks);
    EXPECT_EQ(a.isSummaryRow, b.isSummaryRow);
}

// Each case loads twice, once into the lists and once through a sink. The sink run must deliver
// the same rows in the same order, keep its own lists empty, and build an identical printed
// schedule.
TEST_F(StatementLoaderTest, RowSinkGetsTheRowsOfTheListsAndTheSameSchedule) {
    const struct {
        std::int32_t codeType;
        int assets;
        bool smallAssets;
    } cases[] = {{1, 3, true},  {1, 11, false}, {1, 11, true}, {1, 30, true},
                 {2, 12, true}, {2, 13, false}, {4, 20, true}};
    int firstRec = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code type " << c.codeType << ", " << c.assets
                                        << (c.smallAssets ? " with small assets" : ""));
        test::TempFolder folder;
        test::RegisterFixture reg(folder.path() / "ztacc.fdb");
        std::vector<AssetSpec> assets = numberedAssets(c.assets, firstRec);
        // A method that is NULL is listed but not counted.
        assets[0].GSHOUHOU.reset();
        if (c.smallAssets) {
            assets.push_back(SmallAsset(firstRec + 50, "机", 80000, Date::ymd(2024, 5, 1)));
            assets.push_back(SmallAsset(firstRec + 51, "椅子", 25000, Date::ymd(2024, 7, 1)));
            assets.push_back(SmallAsset(firstRec + 52, "古い棚", 50000, Date::ymd(2023, 12, 31)));
        }
        reg.insert(assets);
        dm_->connections().dataSetDatabase().detach();
        reg.openIn(*dm_, test::DataSetFacts2024(c.codeType));

        const auto lists = LoaderFor(*dm_, c.codeType);
        lists->loadStatement();
        ASSERT_FALSE(lists->loadFailed());

        RecordingSink sink;
        const auto streamed = LoaderFor(*dm_, c.codeType);
        streamed->setRowSink(&sink);
        streamed->loadStatement();
        ASSERT_FALSE(streamed->loadFailed());
        // With a sink set, the loader fills neither list but still builds the printed schedule.
        EXPECT_TRUE(streamed->mainRows().empty());
        EXPECT_TRUE(streamed->smallAssetRows().empty());

        ASSERT_EQ(sink.mainRows.size(), lists->mainRows().size());
        for (std::size_t i = 0; i < sink.mainRows.size(); ++i) {
            ExpectSameRow(sink.mainRows[i], lists->mainRows()[i]);
        }
        ASSERT_EQ(sink.smallRows.size(), lists->smallAssetRows().size());
        for (std::size_t i = 0; i < sink.smallRows.size(); ++i) {
            ExpectSameRow(sink.smallRows[i], lists->smallAssetRows()[i]);
        }
        const std::size_t registerRows = assets.size();
        // assetsDone is called once per register row, listed or not, and the last call carries the
        // full count. Three assets plus three small ones give 6.
        ASSERT_EQ(sink.counts.size(), registerRows);
        EXPECT_EQ(sink.counts.back(), static_cast<std::int64_t>(registerRows));

        const auto& expected = lists->printedSchedule();
        const auto& actual = streamed->printedSchedule();
        EXPECT_EQ(actual.scheduleOverflow, expected.scheduleOverflow);
        EXPECT_EQ(actual.hasSmallAssets, expected.hasSmallAssets);
        ASSERT_EQ(actual.rows.size(), expected.rows.size());
        for (std::size_t i = 0; i < actual.rows.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameRow(actual.rows[i], expected.rows[i]);
        }
        firstRec += 100;
    }
}

// An exception from the sink reaches the caller as thrown. It marks the load failed, shows no
// message and leaves the transaction inactive.
TEST_F(StatementLoaderTest, WhatTheRowSinkThrowsReachesTheCallerUnreported) {
    open(numberedAssets(5));
    struct FailingSink : ScheduleRowSink {
        void addMainRow(const ScheduleRow& row) override {
            if (row.assetName == "資産3") {
                throw std::range_error("sink full");
            }
        }
        void addSmallAssetRow(const ScheduleRow&) override {}
    } sink;
    StatementLoader loader(dm_->connections().dataSetTransaction(), dm_->errors(),
                           FactsOf(dm_->context(), StatementForm::General));
    loader.setRowSink(&sink);
    EXPECT_THROW(loader.loadStatement(), std::range_error);
    EXPECT_TRUE(loader.loadFailed());
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(dm_->connections().dataSetTransaction().active());

    // The next load without a sink works as before.
    loader.setRowSink(nullptr);
    loader.loadStatement();
    EXPECT_FALSE(loader.loadFailed());
    EXPECT_EQ(loader.mainRows().size(), 5u);
}

// The check of the stored figures runs with the load: each finding comes
// right after the row it is about, and the lists' load keeps the same ones.
TEST_F(StatementLoaderTest, FindingsOfTheStoredFiguresFollowTheirRows) {
    std::vector<AssetSpec> assets = numberedAssets(4);
    assets[1].SYOUKINKEI += Money::fromYen(1000); // 資産2: total 21,000 for 20,000
    assets[1].MATUMISYOUKIN -= Money::fromYen(1000);
    assets[3].FUTUSYOUKIN = Money::fromYen(39000); // 資産4: a stale ordinary depreciation
    AssetSpec stale = SmallAsset(20, "古い棚", 50000, Date::ymd(2023, 12, 31));
    stale.KANRI = "B1";                   // after the assets
    stale.SYOUKINKEI = Money::fromYen(1); // out of every list: not looked at
    AssetSpec small = SmallAsset(21, "机", 80000, Date::ymd(2024, 5, 1));
    small.KANRI = "B2";
    // Against a cost of 80000 this stored total is 1000 short, which yields the finding that
    // follows this asset.
    small.SYOUKINKEI = Money::fromYen(79000);
    small.MATUMISYOUKIN = Money::fromYen(1000);
    assets.push_back(stale);
    assets.push_back(small);
    open(assets);

    struct EventSink : ScheduleRowSink {
        void addMainRow(const ScheduleRow& row) override { events.push_back(row.assetName); }
        void addSmallAssetRow(const ScheduleRow& row) override { events.push_back(row.assetName); }
        void addEarlierSmallAsset(const ScheduleRow& row) override {
            events.push_back(row.assetName);
        }
        void addFinding(const StoredFigureFinding& finding) override {
            events.push_back(std::string(StoredFigureRuleName(finding.rule)) + " of " +
                             finding.assetName);
            findings.push_back(finding);
        }
        std::vector<std::string> events;
        std::vector<StoredFigureFinding> findings;
    } sink;
    const auto streamed = LoaderFor(*dm_, 1);
    streamed->setRowSink(&sink);
    streamed->loadStatement();
    ASSERT_FALSE(streamed->loadFailed());
    // Each finding arrives right after its row. The older small asset is still handed to the sink,
    // after the main rows and before the current one, and gets no finding.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"資産1", "資産2", "償却費合計 of 資産2",
                                                     "資産3", "資産4", "普通償却費 of 資産4",
                                                     "古い棚", "机", "償却費合計 of 机"}));
    ASSERT_EQ(sink.findings.size(), 3u);
    // The first finding names REC 2 with the stored 21000 against the expected 20000.
    EXPECT_EQ(sink.findings[0].REC, 2);
    EXPECT_EQ(sink.findings[0].stored, Money::fromYen(21000));
    EXPECT_EQ(sink.findings[0].expected, Money::fromYen(20000));
    // In sink mode, findings go only to the sink and findings() stays empty.
    EXPECT_TRUE(streamed->findings().empty());

    const auto lists = LoaderFor(*dm_, 1);
    lists->loadStatement();
    ASSERT_FALSE(lists->loadFailed());
    // The list load collects the same findings in the same order.
    EXPECT_EQ(lists->findings(), sink.findings);
    // The rows carry the stored figures as before.
    EXPECT_EQ(lists->mainRows()[1].totalDepreciation, Money::fromYen(21000));
    // The row shows 40000 for asset 4, not the 39000 written to FUTUSYOUKIN, while asset 2's total
    // keeps the stored 21000.
    EXPECT_EQ(lists->mainRows()[3].ordinaryDepreciation, Money::fromYen(40000));
}

} // namespace
} // namespace verda
