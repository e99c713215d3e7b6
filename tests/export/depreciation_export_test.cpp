/*
 * Runs the depreciation exporter end to end on a register database built in a temporary folder,
 * checking whole Shift-JIS output against golden files and checking item counts, messages,
 * progress reports and what is left on disk. Every run goes through runExport: it inserts asset
 * rows, opens the register with 2024 data-set facts for a form code, builds a DepreciationExporter
 * from a LinkageIdentity and dm_'s transaction and errors, and exports to out.xml or to output_.
 * Tests that export twice reuse exporter_ and lastRequest_. The kill test starts this same binary
 * as a child filtered to ChildOfTheKillTest, passing folders through environment variables.
 */
#include "export/depreciation_exporter.h"
#include "platform/sjis.h"
#include "statement/register_fixture.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;
using test::AssetSpec;
using test::SmallAsset;
using test::StraightLineAsset;

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

// The golden files hold the expected Shift-JIS bytes. With VERDA_UPDATE_GOLDEN
// set the test writes them instead (for review before they are committed).
void ExpectGolden(const std::string& bytes, const std::string& name) {
    const fs::path golden = fs::path(VERDA_EXPORT_GOLDEN_DIR) / name;
    // Only whether the variable exists counts: any value, even an empty one, makes the call write
    // the golden file and return without comparing.
    if (std::getenv("VERDA_UPDATE_GOLDEN") != nullptr) {
        test::WriteBytes(golden, bytes);
        return;
    }
    // ASSERT stops here when the golden file is absent, so a new golden name first needs a run
    // with VERDA_UPDATE_GOLDEN.
    ASSERT_TRUE(fs::exists(golden)) << golden;
    // The raw bytes are compared; the lenient conversion only builds the failure message, so
    // output that is not valid Shift-JIS still prints.
    EXPECT_EQ(bytes, test::ReadBytes(golden)) << "UTF-8 form of the file:\n"
                                              << SjisToUtf8Lenient(bytes);
}

// Each test gets its own temporary folder holding log, DATA with the register file ztacc.fdb, and
// the export target.
class DepreciationExportTest : public testing::Test {
protected:
    // The log folder is set in context_ and created before dm_ is built from context_ and ui_; the
    // register fixture only gets its file path here and is filled later by runExport.
    void SetUp() override {
        context_.appFolders.logFolder = (folder_.path() / "log").string();
        fs::create_directories(context_.appFolders.logFolder);
        fs::create_directories(folder_.path() / "DATA");
        dm_ = std::make_unique<DataModule>(context_, ui_);
        register_ = std::make_unique<test::RegisterFixture>(folder_.path() / "DATA" / "ztacc.fdb");
    }
    // exporter_ was built from dm_'s transaction and error list, so it is released before dm_.
    void TearDown() override {
        exporter_.reset();
        dm_.reset();
    }

    /// Opens the register as the data set and runs the export into out.xml.
    ExportResult runExport(const std::vector<AssetSpec>& assets, std::int32_t codeType = 1,
                           std::int32_t hostParameter = 0) {
        // Rows are inserted before the register is opened; an empty vector inserts nothing, so a
        // run with {} exports whatever earlier calls inserted.
        register_->insert(assets);
        // codeType picks the statement form: the tests pass 1 for the general form, 2 for real
        // estate and 4 for agricultural, and the same facts fill the request's conditions below.
        const DataSetSettings facts = test::DataSetFacts2024(codeType);
        register_->openIn(*dm_, facts);
        ExportSetup setup;
        // The paths lie in the test folder and the home directory and product strings are fixed,
        // so every run hands the exporter the same identity.
        setup.programPath = (folder_.path() / "bin" / "verda-export").string();
        setup.commonAppDataFolder = (folder_.path() / "common").string();
        setup.homeDir = "Korvan";
        setup.productName = "Korvan財務";
        setup.productVersion = "9.1.2";
        exporter_ = std::make_unique<DepreciationExporter>(LinkageIdentity(setup, hostParameter),
                                                           dm_->connections().dataSetTransaction(),
                                                           dm_->errors());
        ExportRequest request;
        request.conditions.clientName = facts.tradeName;
        request.conditions.fiscalYear = facts.fiscalYear;
        request.conditions.statementForm = facts.statementForm;
        request.conditions.period = PeriodFactsOf(facts);
        request.outputPath = outputPath();
        // Kept so a test can rerun exactly the same request on exporter_ after changing the
        // register.
        lastRequest_ = request;
        // ui_ records the messages and progress counts that the tests check afterwards.
        return exporter_->runExport(request, ui_).result;
    }
    std::string outputPath() const {
        // An empty output_ means out.xml in the test folder; only the kill test's child sets it.
        return output_.empty() ? (folder_.path() / "out.xml").string() : output_;
    }
    std::string output() const { return test::ReadBytes(outputPath()); }
    // Strict conversion, unlike the golden helper, for the text searches below.
    std::string outputText() const { return SjisToUtf8(output()); }

    test::TempFolder folder_;
    AppContext context_;
    test::RecordingInteraction ui_;
    std::unique_ptr<DataModule> dm_;
    std::unique_ptr<test::RegisterFixture> register_;
    std::unique_ptr<DepreciationExporter> exporter_;
    ExportRequest lastRequest_;
    /// The output file when not out.xml in the test's folder.
    std::string output_;
};

// Counts occurrences, restarting one byte after each match, so overlapping matches count too: "aa"
// in "aaa" gives 2.
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
        ++count;
    }
    return count;
}

// A 200% declining-balance asset in the year its guarantee amount takes over.
AssetSpec RevisedDecliningAsset(std::int32_t rec) {
    AssetSpec a;
    a.REC = rec;
    a.KANRI = "M-" + std::to_string(rec);
    a.MEISYOU = "工作機械";
    a.GSHOUHOU = 2;
    a.SYUTODATE = Date::ymd(2015, 1, 1);
    a.SYUTOKIN = Yen(1000000);
    // The figures close: 262144 − 65536 = 196608 for MATUMISYOUKIN.
    a.KISYUMISYOUKIN = Yen(262144);
    a.TAIYOUYY = 10;
    a.SYOUKINKEI = Yen(65536);
    a.MATUMISYOUKIN = Yen(196608);
    a.TEKIYO = "第二工場";
    a.TEIRITU200 = 1;
    a.SYUTOKUKAGAKUCHOSEI = Yen(1000000);
    return a;
}

// A declining-balance asset of 2013 kept on the 250% rates.
AssetSpec Transitional250Asset(std::int32_t rec) {
    AssetSpec a;
    a.REC = rec;
    a.KANRI = "M-" + std::to_string(rec);
    a.MEISYOU = "運搬車";
    a.GSHOUHOU = 2;
    a.SYUTODATE = Date::ymd(2013, 5, 1);
    a.SYUTOKIN = Yen(2000000);
    // 400000 − 200000 = 200000, so SYOUKINKEI and MATUMISYOUKIN are equal.
    a.KISYUMISYOUKIN = Yen(400000);
    a.TAIYOUYY = 5;
    a.SYOUKINKEI = Yen(200000);
    a.MATUMISYOUKIN = Yen(200000);
    a.TEIRITU250 = 1;
    a.JIGYOUWARIAI_NEW = ToMoney(80.0L);
    return a;
}

// Seven assets: a straight-line one whose name and TEKIYO hold &, <, > and quotes, which are
// special in XML, both declining-balance specs, a lump-sum one, and three small assets, one
// costing 1 yen and one from 2023.
std::vector<AssetSpec> GeneralRegister() {
    AssetSpec shop = StraightLineAsset(1, "店舗A&B<1>", 5000000, 4000000, 25);
    shop.KANRI = "B-1";
    // 2019-04-30 is the last day of 平成 (see the era test), so the era cells would change one day
    // later.
    shop.SYUTODATE = Date::ymd(2019, 4, 30);
    shop.TEKIYO = "本店 \"東\"";
    AssetSpec lumpSum;
    lumpSum.REC = 4;
    lumpSum.KANRI = "C-1";
    lumpSum.MEISYOU = "複合機";
    // A zero quantity; in the item tests zero quantities give an empty SUURYO cell.
    lumpSum.SURYO = Money();
    lumpSum.GSHOUHOU = 4;
    lumpSum.SYUTODATE = Date::ymd(2023, 7, 1);
    lumpSum.SYUTOKIN = Yen(150000);
    lumpSum.KISYUMISYOUKIN = Yen(100000);
    // SYOUKINKEI is a third of SYUTOKIN, 150000 / 3 = 50000, and 100000 − 50000 leaves the 50000
    // of MATUMISYOUKIN.
    lumpSum.SYOUKINKEI = Yen(50000);
    lumpSum.MATUMISYOUKIN = Yen(50000);
    lumpSum.JIGYOUWARIAI_NEW = ToMoney(50.0L);
    return {shop,
            RevisedDecliningAsset(2),
            Transitional250Asset(3),
            lumpSum,
            SmallAsset(5, "パソコン", 198000, Date::ymd(2024, 2, 1), 60),
            SmallAsset(6, "電卓", 1, Date::ymd(2024, 8, 1), 40),
            SmallAsset(7, "古い棚", 80000, Date::ymd(2023, 3, 1))};
}

TEST_F(DepreciationExportTest, GeneralFormFile) {
    ASSERT_EQ(runExport(GeneralRegister(), 1), ExportResult::Success);
    // A successful run shows no message at all.
    EXPECT_TRUE(ui_.messages.empty());
    ExpectGolden(output(), "general.xml");
}

TEST_F(DepreciationExportTest, RealEstateFormFile) {
    AssetSpec apartment = StraightLineAsset(1, "アパート", 30000000, 24000000, 22);
    apartment.SYUTODATE = Date::ymd(1988, 10, 1); // 昭和
    AssetSpec lease;
    lease.REC = 2;
    lease.KANRI = "2";
    lease.MEISYOU = "給湯設備";
    lease.GSHOUHOU = 6;
    lease.SYUTODATE = Date::ymd(2022, 4, 1);
    lease.SYUTOKIN = Yen(600000);
    lease.KISYUMISYOUKIN = Yen(480000);
    lease.TAIYOUYY = 60;
    lease.SYOUKINKEI = Yen(120000);
    // 480000 − 120000 = 360000, so the lease figures close.
    lease.MATUMISYOUKIN = Yen(360000);
    ASSERT_EQ(runExport({apartment, lease, RevisedDecliningAsset(3),
                         SmallAsset(4, "エアコン", 99000, Date::ymd(2024, 6, 1))},
                        2),
              ExportResult::Success);
    ExpectGolden(output(), "real_estate.xml");
}

TEST_F(DepreciationExportTest, AgriculturalFormFile) {
    AssetSpec tractor;
    tractor.REC = 1;
    tractor.KANRI = "1";
    tractor.MEISYOU = "トラクター";
    tractor.GSHOUHOU = 3;
    tractor.SYUTODATE = Date::ymd(2021, 3, 15);
    tractor.SYUTOKIN = Yen(3000000);
    tractor.KISYUMISYOUKIN = Yen(2000000);
    tractor.TAIYOUYY = 7;
    // 428571 is 3000000 / 7 = 428571.43 cut to whole yen, and 2000000 − 428571 = 1571429.
    tractor.SYOUKINKEI = Yen(428571);
    tractor.MATUMISYOUKIN = Yen(1571429);
    tractor.TEKIYO = "共同利用";
    ASSERT_EQ(runExport({tractor, Transitional250Asset(2)}, 4), ExportResult::Success);
    ExpectGolden(output(), "agricultural.xml");
}

TEST_F(DepreciationExportTest, EmptyRegisterGivesAnEmptyDataBlockAfterTheHeader) {
    // An empty register still succeeds and writes a file; the golden holds the header with an
    // empty data block.
    ASSERT_EQ(runExport({}, 1), ExportResult::Success);
    ExpectGolden(output(), "empty.xml");
}

TEST_F(DepreciationExportTest, SmallAssetsOnlyGiveOneItem) {
    ASSERT_EQ(runExport({SmallAsset(1, "机", 100000, Date::ymd(2024, 4, 1))}, 3),
              ExportResult::Success);
    const std::string text = outputText();
    // With only small assets the output has just the small-asset item, numbered 1.
    EXPECT_EQ(CountOf(text, "<SISAN "), 1);
    // The search includes the newline and six-space indent, so it also pins the layout of the
    // item's first cell.
    EXPECT_NE(text.find("<SISAN Count=\"1\">\n      <SISANMEI>少額減価償却資産</SISANMEI>"),
              std::string::npos)
        << text;
}

TEST_F(DepreciationExportTest, OverflowingGeneralFormWritesTheSummaryRowAndTheSmallAssetItem) {
    std::vector<AssetSpec> assets;
    for (int i = 1; i <= 11; ++i) {
        assets.push_back(StraightLineAsset(i, "資産" + std::to_string(i), 100000, 90000, 10));
    }
    // The name marks eleven rows as fitting the general form; they give exactly eleven items.
    std::vector<AssetSpec> fitting = assets;
    ASSERT_EQ(runExport(fitting, 1), ExportResult::Success);
    EXPECT_EQ(CountOf(outputText(), "<SISAN "), 11);

    // One small asset more: the loader's summary row (named after the small
    // asset) becomes an item of its own before the small-asset item.
    register_->insert({SmallAsset(20, "パソコン", 150000, Date::ymd(2024, 3, 10))});
    // Reruns on the same exporter and request, because runExport would insert the eleven rows a
    // second time.
    ASSERT_EQ(exporter_->runExport(lastRequest_, ui_).result, ExportResult::Success);
    const std::string text = outputText();
    // 13 = 11 rows + the summary row as an item of its own + the small-asset item.
    EXPECT_EQ(CountOf(text, "<SISAN "), 13);
    EXPECT_NE(text.find("<SISAN Count=\"12\">\n      <SISANMEI>パソコン</SISANMEI>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<SISAN Count=\"13\">\n      <SISANMEI>少額減価償却資産</SISANMEI>"),
              std::string::npos);
}

TEST_F(DepreciationExportTest, SummaryRowNamedForTheSeparateListIsLeftOut) {
    std::vector<AssetSpec> assets;
    for (int i = 1; i <= 11; ++i) {
        assets.push_back(StraightLineAsset(i, "資産" + std::to_string(i), 100000, 90000, 10));
    }
    // Same overflow, but the small asset carries the separate-list name, so the summary row named
    // after it is dropped: 12 = 11 rows + the small-asset item, and the name never appears.
    assets.push_back(SmallAsset(20, "(明細は別途保管)", 150000, Date::ymd(2024, 3, 10)));
    ASSERT_EQ(runExport(assets, 1), ExportResult::Success);
    const std::string text = outputText();
    EXPECT_EQ(CountOf(text, "<SISAN "), 12);
    EXPECT_EQ(CountOf(text, "(明細は別途保管)"), 0);
    EXPECT_NE(text.find("<SISAN Count=\"12\">\n      <SISANMEI>少額減価償却資産</SISANMEI>"),
              std::string::npos);
}

TEST_F(DepreciationExportTest, AssetWithoutAcquisitionDateStopsTheExportWithoutFile) {
    AssetSpec undated = StraightLineAsset(2, "机", 100000, 90000, 10);
    // Date() is the unset date; this one undated asset fails the whole run although the first
    // asset is dated.
    undated.SYUTODATE = Date();
    ASSERT_EQ(runExport({StraightLineAsset(1, "棚", 100000, 90000, 10), undated}, 1),
              ExportResult::Failed);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].kind, MessageKind::Error);
    // The message is the error's text and its detail from the item tests, each followed by \r.
    EXPECT_EQ(ui_.messages[0].text, "取得年月が設定されていません。\r資産名:机\r");
    // The failed run leaves no target file.
    EXPECT_FALSE(fs::exists(outputPath()));
}

TEST_F(DepreciationExportTest, UnreadableRegisterEndsTheRunWithoutFile) {
    // The register is opened, its KS_SISAN table dropped in a committed transaction and the
    // database detached, so runExport below opens a register without that table.
    register_->openIn(*dm_, test::DataSetFacts2024(1));
    {
        Transaction ddl(dm_->connections().dataSetDatabase(), TransactionKind::ReadCommitted);
        ddl.start();
        ddl.executeImmediate("DROP TABLE KS_SISAN");
        ddl.commit();
    }
    dm_->connections().dataSetDatabase().detach();
    ASSERT_EQ(runExport({}, 1), ExportResult::Failed);
    // Two messages: the record read failure first, then the aggregation failure whose empty detail
    // leaves it ending in \r\r.
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_NE(ui_.messages[0].text.find("青色申告決算書レコードの取得に失敗しました。"),
              std::string::npos);
    EXPECT_EQ(ui_.messages[1].text, "科目の集計処理に失敗しました。\r\r");
    EXPECT_FALSE(fs::exists(outputPath()));
}

std::vector<AssetSpec> ManyAssets(int count) {
    std::vector<AssetSpec> assets;
    for (int rec = 1; rec <= count; ++rec) {
        AssetSpec a = StraightLineAsset(rec, "資産" + std::to_string(rec), 100000 + rec, 90000, 10);
        // Each row gets its own cost, 100000 + rec, and KANRI, K100001 upward.
        a.KANRI = "K" + std::to_string(100000 + rec);
        assets.push_back(a);
    }
    return assets;
}

TEST_F(DepreciationExportTest, CountOfAssetsDoneGoesToTheProgressWindowWhileTheFileIsWritten) {
    // Each count is reported while the file is still being written: the
    // target is not there yet.
    std::vector<bool> targetSeen;
    // Each callback notes whether the target exists yet; ui_ records the counts themselves in
    // assetsDone.
    ui_.onAssetsDone = [&](std::int64_t) { targetSeen.push_back(fs::exists(outputPath())); };
    ASSERT_EQ(runExport(ManyAssets(1600), 1), ExportResult::Success);
    // 1600 assets give reports only at multiples of 500: none for the last 100 and none for the
    // total.
    EXPECT_EQ(ui_.assetsDone, (std::vector<std::int64_t>{500, 1000, 1500}));
    EXPECT_EQ(targetSeen, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(CountOf(outputText(), "<SISAN "), 1600);
    // AssetsDoneText groups digits by thousands with commas inside full-width brackets; 12 gets no
    // comma.
    EXPECT_EQ(AssetsDoneText(1500), "（資産 1,500 件）");
    EXPECT_EQ(AssetsDoneText(1234567), "（資産 1,234,567 件）");
    EXPECT_EQ(AssetsDoneText(12), "（資産 12 件）");
}

// The export of the child process of the kill test; it runs only when the
// parent started it (VERDA_KILL_TEST_FOLDER names the parent's folder).
TEST_F(DepreciationExportTest, ChildOfTheKillTest) {
    const char* parentFolder = std::getenv("VERDA_KILL_TEST_FOLDER");
    // Without the variable this is an ordinary run of the suite, so it skips instead of failing.
    if (parentFolder == nullptr) {
        GTEST_SKIP() << "runs as the child of KilledExportLeavesThePreviousFile";
    }
    // Replaces the fixture's register with the parent's existing ztacc.fdb, so the child exports
    // the parent's 1000 rows.
    register_ = std::make_unique<test::RegisterFixture>(fs::path(parentFolder) / "ztacc.fdb",
                                                        test::RegisterFixture::kExisting);
    output_ = std::getenv("VERDA_KILL_TEST_OUTPUT");
    // SIGKILL cannot be caught, so the process ends at the first report, after 500 of the 1000
    // assets, with no cleanup by the writer.
    ui_.onAssetsDone = [](std::int64_t) {
        // Half way through the register, with the file partly written.
        std::raise(SIGKILL);
    };
    // Nothing is inserted; reaching the next line means no progress report came.
    runExport({}, 1);
    ADD_FAILURE() << "the export ran to its end";
}

TEST_F(DepreciationExportTest, KilledExportLeavesThePreviousFileAndNoTemporaryFile) {
    // Inserted into this test's register file, which the child opens through
    // VERDA_KILL_TEST_FOLDER.
    register_->insert(ManyAssets(1000));
    // Detached so this process holds no connection while the child works on the same file.
    dm_->connections().dataSetDatabase().detach();
    const fs::path target = folder_.path() / "out.xml";
    // The earlier content that the killed run must leave in place.
    test::WriteBytes(target, "previous file");

    // A real process, killed by SIGKILL in the middle of the export.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=DepreciationExportTest.ChildOfTheKillTest";
    const std::string outputArg = "VERDA_KILL_TEST_OUTPUT=" + target.string();
    const std::string folderArg = "VERDA_KILL_TEST_FOLDER=" + (folder_.path() / "DATA").string();
    // The child's own folder lies inside this test's folder, which removes it.
    fs::create_directories(folder_.path() / "child");
    // The child's TMPDIR lies inside this test's folder, and the parent's own TMPDIR is filtered
    // out below, so the child sees only this one.
    const std::string tempArg = "TMPDIR=" + (folder_.path() / "child").string();
    std::vector<std::string> environment = {folderArg, outputArg, tempArg};
    for (char** e = environ; *e != nullptr; ++e) {
        if (!std::string_view(*e).starts_with("TMPDIR=")) {
            environment.emplace_back(*e);
        }
    }
    // envp points into the strings of environment, which must stay alive until posix_spawn
    // returns; the array ends with a null entry.
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // const_cast only to match posix_spawn's char* argv; the strings are not changed.
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died by a signal, and by SIGKILL; a normal exit would mean the export
    // finished or the child skipped.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(test::ReadBytes(target), "previous file");
    // Lists the top-level names in the test folder, sorted, so the final check catches any file
    // left next to out.xml.
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // On a file system without unnamed files the writer leaves a named one,
    // which the next run removes; it is played here by hand.
    test::WriteBytes(folder_.path() / (".out.xml." + std::to_string(child) + ".0.tmp"), "partial");

    // The next run writes the file and leaves nothing else behind.
    ASSERT_EQ(runExport({}, 1), ExportResult::Success);
    EXPECT_EQ(CountOf(outputText(), "<SISAN "), 1000);
    // Only the three folders and out.xml remain, so the hand-made .tmp file is gone.
    EXPECT_EQ(entries(), (std::vector<std::string>{"DATA", "child", "log", "out.xml"}));
}

} // namespace
} // namespace verda
