// The printed schedule of registers that fit the statement's form and of
// registers that run over several continuation pages, for each form: read
// back from the PDF, nothing cut, every asset named, and the subtotals and
// carried amounts adding up to the statement's total.
#include "export/schedule_report.h"
#include "printing/schedule_pages.h"
#include "statement/register_fixture.h"
#include "support/printed_schedule_check.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;
using test::AssetSpec;

/// The application object the painting needs, as verda-export makes it:
/// Qt's offscreen platform, no display.
class PagePaintingEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = StartPagePainting(); }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kPainting =
    ::testing::AddGlobalTestEnvironment(new PagePaintingEnvironment);

/// `count` straight-line assets with names no other name contains; every
/// seventh has a long name and remarks far longer than their cell (the
/// register's columns hold 20 and 50 bytes).
std::vector<AssetSpec> Register(int count) {
    std::vector<AssetSpec> assets;
    for (int i = 1; i <= count; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        std::string name = std::string("機械") + number;
        if (i % 7 == 0) {
            name += "号包装ライン";
        }
        AssetSpec asset = test::StraightLineAsset(i, name, 100000 * i + 1234, 90000 * i, 10);
        if (i % 7 == 0) {
            asset.TEKIYO = "中小企業経営強化税制の適用を受けた設備（計画認定）";
        }
        assets.push_back(asset);
    }
    assets.push_back(test::SmallAsset(900, "ノートパソコン", 198000, Date::ymd(2024, 2, 1), 60));
    assets.push_back(test::SmallAsset(901, "事務用椅子", 45000, Date::ymd(2024, 8, 1)));
    return assets;
}

struct PrintCase {
    std::int32_t codeType;
    int assets;
    bool overflow;
};

class PrintedScheduleTest : public testing::TestWithParam<PrintCase> {
protected:
    void SetUp() override {
        context_.appFolders.logFolder = (folder_.path() / "log").string();
        fs::create_directories(context_.appFolders.logFolder);
        fs::create_directories(folder_.path() / "DATA");
        dm_ = std::make_unique<DataModule>(context_, ui_);
        register_ = std::make_unique<test::RegisterFixture>(folder_.path() / "DATA" / "ztacc.fdb");
        register_->insert(Register(GetParam().assets));
        register_->openIn(*dm_, test::DataSetFacts2024(GetParam().codeType));
    }
    void TearDown() override { dm_.reset(); }

    test::TempFolder folder_;
    AppContext context_;
    test::RecordingInteraction ui_;
    std::unique_ptr<DataModule> dm_;
    std::unique_ptr<test::RegisterFixture> register_;
};

TEST_P(PrintedScheduleTest, AddsUpPageByPageAndCutsNothing) {
    const ScheduleReport report =
        BuildScheduleReport(dm_->connections().dataSetTransaction(), dm_->errors(),
                            StatementFactsOf(test::DataSetFacts2024(GetParam().codeType)));
    ASSERT_TRUE(report.problem().empty()) << report.problem();
    ASSERT_EQ(report.overflow(), GetParam().overflow);
    const fs::path pdf = folder_.path() / "減価償却費の計算 テスト.pdf";
    WriteSchedulePdf(report, pdf.string());

    test::PrintedScheduleFacts facts;
    facts.overflow = report.overflow();
    facts.expenseTotal = report.totals().expenseAmount.truncatedYen();
    for (std::size_t i = 0; i < report.statementLineCount(); ++i) {
        const ScheduleLine& line = report.statementLine(i);
        facts.assetNames.push_back(line.row.assetName);
        facts.expenseByName[line.row.assetName] = line.row.expenseAmount.truncatedYen();
    }
    for (const SmallAssetLine& small : report.smallAssets()) {
        facts.assetNames.push_back(small.row.assetName);
    }
    ExpectPrintedSchedule(pdf, facts);
    if (const char* pictures = std::getenv("VERDA_SCREENSHOT_DIR")) {
        // For a look at the pages (pdftoppm), as the window tests save theirs.
        fs::create_directories(pictures);
        fs::copy_file(pdf,
                      fs::path(pictures) / ("schedule-" + std::to_string(GetParam().codeType) +
                                            "-" + std::to_string(GetParam().assets) + ".pdf"),
                      fs::copy_options::overwrite_existing);
    }

    const std::vector<std::string> pages = test::PdfPages(pdf, true);
    if (GetParam().assets > 40) {
        // Enough assets for carried amounts between continuation pages.
        int carriedOver = 0;
        for (const std::string& page : pages) {
            carriedOver += page.find("前頁より繰越") != std::string::npos;
        }
        EXPECT_GE(carriedOver, 1);
    }
    // The small assets' own page with its total.
    bool smallAssetPage = false;
    for (const std::string& page : pages) {
        if (page.find("少額減価償却資産の明細") != std::string::npos) {
            smallAssetPage = true;
            EXPECT_NE(page.find("198,000"), std::string::npos) << page;
            const std::vector<test::PrintedSums> sums = test::SumsLinesOf(page);
            ASSERT_EQ(sums.size(), 1u) << page;
            EXPECT_EQ(sums[0].amounts, (std::vector<std::int64_t>{198000 + 45000, 118800 + 45000}));
        }
    }
    EXPECT_TRUE(smallAssetPage);
}

INSTANTIATE_TEST_SUITE_P(FormsAndSizes, PrintedScheduleTest,
                         testing::Values(PrintCase{1, 9, false}, PrintCase{2, 10, false},
                                         PrintCase{4, 9, false}, PrintCase{1, 75, true},
                                         PrintCase{2, 75, true}, PrintCase{4, 75, true}),
                         [](const testing::TestParamInfo<PrintCase>& info) {
                             return "CodeType" + std::to_string(info.param.codeType) + "With" +
                                    std::to_string(info.param.assets) + "Assets";
                         });

// The findings of the check of the stored figures on pages of their own,
// after everything else: more than a page of them, names as long as the
// register holds and amounts in the billions, none cut, the heading on each
// page and the note under the last. Without findings there is no such page.
TEST(SchedulePdfTest, TheFindingsComeOnPagesOfTheirOwnAndNothingIsCut) {
    test::TempFolder folder;
    const fs::path none = folder.path() / "none.pdf";
    WriteSchedulePdf(ScheduleReport(), none.string());
    for (const std::string& page : test::PdfPages(none, false)) {
        EXPECT_EQ(page.find("確認事項"), std::string::npos) << page;
    }

    ScheduleReport report;
    const StoredFigureRule rules[] = {
        StoredFigureRule::TotalDepreciation, StoredFigureRule::ClosingBookValue,
        StoredFigureRule::OrdinaryDepreciation, StoredFigureRule::MemorandumValue,
        StoredFigureRule::FivePercentLimit};
    std::vector<StoredFigureFinding> findings;
    for (int i = 1; i <= 70; ++i) {
        StoredFigureFinding finding;
        finding.REC = i;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        // 20 characters: the register's column holds no more.
        finding.assetName = std::string("第") + number + "号鉄骨造倉庫兼事務所附属設備一式";
        finding.rule = rules[static_cast<std::size_t>(i) % 5];
        finding.stored = Money::fromYen(9876543210LL + i);
        finding.expected = Money::fromYen(-1234567890LL - i);
        findings.push_back(finding);
        report.addFinding(finding);
    }
    const fs::path pdf = folder.path() / "確認事項 テスト.pdf";
    WriteSchedulePdf(report, pdf.string());
    const std::vector<std::string> pages = test::PdfPages(pdf, false);
    std::size_t first = pages.size();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string heading = pages[p].substr(0, pages[p].find('\n'));
        if (heading.find("確認事項") != std::string::npos) {
            first = std::min(first, p);
            EXPECT_NE(pages[p].find("会計データの金額"), std::string::npos) << "column titles";
        } else {
            EXPECT_LT(p, first) << "a page of another part after the findings";
        }
    }
    ASSERT_LT(first + 1, pages.size()) << "more than a page of findings";
    std::string findingText;
    for (std::size_t p = first; p < pages.size(); ++p) {
        findingText += pages[p];
    }
    EXPECT_EQ(findingText.find("…"), std::string::npos) << findingText;
    // In the order the page is painted, so that the lines of a wrapped
    // sentence follow each other (the reading order puts the cells beside
    // them in between).
    const std::string whole =
        test::WithoutBlanks(test::ShellOutput("pdftotext -raw '" + pdf.string() + "' -"));
    for (const StoredFigureFinding& finding : findings) {
        SCOPED_TRACE(finding.assetName);
        for (const std::string& text :
             {test::WithoutBlanks(finding.assetName), ScheduleAmountText(finding.stored, true),
              ScheduleAmountText(finding.expected, true),
              test::WithoutBlanks(StoredFigureFindingSentence(finding))}) {
            EXPECT_NE(whole.find(text), std::string::npos) << text;
        }
    }
    const std::string note = test::WithoutBlanks(std::string(FindingsNote()));
    EXPECT_NE(test::WithoutBlanks(pages.back()).find(note), std::string::npos) << pages.back();
    EXPECT_EQ(test::WithoutBlanks(pages[first]).find(note), std::string::npos);
    if (const char* pictures = std::getenv("VERDA_SCREENSHOT_DIR")) {
        fs::create_directories(pictures);
        fs::copy_file(pdf, fs::path(pictures) / "schedule-findings-pages.pdf",
                      fs::copy_options::overwrite_existing);
    }
}

TEST(SchedulePdfTest, AFolderThatIsMissingIsAFailureAndLeavesNothing) {
    const ScheduleReport report;
    test::TempFolder folder;
    const fs::path pdf = folder.path() / "missing" / "a.pdf";
    EXPECT_ANY_THROW(WriteSchedulePdf(report, pdf.string()));
    EXPECT_FALSE(fs::exists(pdf.parent_path()));
}

} // namespace
} // namespace verda
