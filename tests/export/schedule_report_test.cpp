// The schedule report against the file written in the same run, for each
// statement form, and the look before the file (no second calculation).
#include "export/depreciation_exporter.h"
#include "export/schedule_files.h"
#include "export/schedule_report.h"
#include "platform/sjis.h"
#include "statement/register_fixture.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace verda {

// gtest finds PrintTo by argument-dependent lookup, so it sits in the finding's namespace and
// outside the anonymous one; a failed comparison of findings then prints their text.
inline void PrintTo(const StoredFigureFinding& finding, std::ostream* os) {
    *os << StoredFigureFindingText(finding);
}

namespace {

namespace fs = std::filesystem;
using test::AssetSpec;
using test::SmallAsset;
using test::StraightLineAsset;

using Texts = std::vector<std::string>;

/// The 26 texts of each SISAN of a written file, in order.
std::vector<Texts> ItemsOfFile(const std::string& bytes) {
    // Parses the bytes as CP932 and owns the document through xmlFreeDoc; libxml2 hands node
    // contents back as UTF-8, the same encoding the expected texts use.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "CP932", 0),
        xmlFreeDoc);
    std::vector<Texts> items;
    // A file that fails to parse records a failure and gives no items, so the caller's comparison
    // fails too instead of reading a null document.
    if (!doc) {
        ADD_FAILURE() << "file does not parse";
        return items;
    }
    // Only element children of the root named DATA are searched; each element inside is one item,
    // and the contents of its element children, in order, are its texts.
    for (xmlNode* block = xmlDocGetRootElement(doc.get())->children; block; block = block->next) {
        if (block->type != XML_ELEMENT_NODE ||
            std::string(reinterpret_cast<const char*>(block->name)) != "DATA") {
            continue;
        }
        for (xmlNode* item = block->children; item; item = item->next) {
            if (item->type != XML_ELEMENT_NODE) {
                continue;
            }
            Texts texts;
            for (xmlNode* leaf = item->children; leaf; leaf = leaf->next) {
                if (leaf->type == XML_ELEMENT_NODE) {
                    // xmlNodeGetContent returns the unescaped text in a new buffer that must be
                    // released with xmlFree.
                    xmlChar* content = xmlNodeGetContent(leaf);
                    texts.emplace_back(reinterpret_cast<const char*>(content));
                    xmlFree(content);
                }
            }
            items.push_back(texts);
        }
    }
    return items;
}

// The texts the file should hold for an item, field by field in the order
// DepreciationItem::fields() lists them.
Texts TextsOf(const DepreciationItem& item) {
    Texts texts;
    for (const auto& field : DepreciationItem::fields()) {
        // The writer escapes "&" once more before the markup does.
        std::string text = item.*field.text;
        // Each '&' becomes "&amp;", and the search resumes five characters on, past the inserted
        // entity, so its own '&' is not replaced again: "資産&1" becomes "資産&amp;1".
        for (auto pos = text.find('&'); pos != std::string::npos; pos = text.find('&', pos + 5)) {
            text.replace(pos, 1, "&amp;");
        }
        texts.push_back(text);
    }
    return texts;
}

// Twelve straight-line assets, each name holding '&' to test escaping, then three small assets:
// two acquired in 2024 and one in 2023, the one the report is expected to leave out of a 2024 data
// set.
std::vector<AssetSpec> Register() {
    std::vector<AssetSpec> assets;
    for (int i = 1; i <= 12; ++i) {
        assets.push_back(
            StraightLineAsset(i, "資産&" + std::to_string(i), 100000 * i, 90000 * i, 10));
    }
    assets.push_back(SmallAsset(20, "パソコン", 198000, Date::ymd(2024, 2, 1), 60));
    assets.push_back(SmallAsset(21, "電卓", 3000, Date::ymd(2024, 8, 1), 40));
    assets.push_back(SmallAsset(22, "古い棚", 80000, Date::ymd(2023, 3, 1)));
    return assets;
}

// Each test runs once per statement form code of the instantiation; the parameter chooses the data
// set facts.
class ScheduleReportTest : public testing::TestWithParam<std::int32_t> {
protected:
    // The log and DATA folders exist before the DataModule and the register database are made; the
    // register is filled first and then opened in the module with the 2024 facts for this form.
    void SetUp() override {
        context_.appFolders.logFolder = (folder_.path() / "log").string();
        fs::create_directories(context_.appFolders.logFolder);
        fs::create_directories(folder_.path() / "DATA");
        dm_ = std::make_unique<DataModule>(context_, ui_);
        register_ = std::make_unique<test::RegisterFixture>(folder_.path() / "DATA" / "ztacc.fdb");
        register_->insert(Register());
        facts_ = test::DataSetFacts2024(GetParam());
        register_->openIn(*dm_, facts_);
    }
    // Releases the DataModule first; by member order it would otherwise be destroyed after the
    // register fixture.
    void TearDown() override { dm_.reset(); }

    /// Runs the export into out.xml, filling `report` (none: null).
    ExportResult runExport(ScheduleReport* report) {
        ExportSetup setup;
        setup.programPath = (folder_.path() / "bin" / "verda-export").string();
        setup.commonAppDataFolder = (folder_.path() / "common").string();
        setup.homeDir = "Korvan";
        setup.productName = "Korvan財務";
        setup.productVersion = "9.1.2";
        // Host parameter 0, with the transaction and error sink of the opened module, so the
        // exporter reads the same register as the preview built later.
        DepreciationExporter exporter(LinkageIdentity(setup, 0),
                                      dm_->connections().dataSetTransaction(), dm_->errors());
        ExportRequest request;
        request.conditions.clientName = facts_.tradeName;
        request.conditions.statementForm = facts_.statementForm;
        request.conditions.period = PeriodFactsOf(facts_);
        request.outputPath = output();
        // A null report runs the export without collecting a schedule.
        request.schedule = report;
        const ExportOutcome outcome = exporter.runExport(request, ui_);
        // A written file's figures are the schedule's.
        if (outcome.result == ExportResult::Success && report != nullptr) {
            EXPECT_TRUE(outcome.figures);
            if (outcome.figures) {
                EXPECT_EQ(outcome.figures->assetCount, report->assetsDone());
                EXPECT_EQ(outcome.figures->itemCount, report->itemCount());
                EXPECT_EQ(outcome.figures->expenseTotal, report->totals().expenseAmount);
            }
        }
        return outcome.result;
    }
    std::string output() const { return (folder_.path() / "out.xml").string(); }

    test::TempFolder folder_;
    AppContext context_;
    test::RecordingInteraction ui_;
    std::unique_ptr<DataModule> dm_;
    std::unique_ptr<test::RegisterFixture> register_;
    DataSetSettings facts_;
};

TEST_P(ScheduleReportTest, FiguresAreTheFilesAndThePreviewGivesTheSame) {
    // One run both writes out.xml and fills the report, so the report's items can be held against
    // the file of the same run.
    ScheduleReport run;
    ASSERT_EQ(runExport(&run), ExportResult::Success);
    const std::vector<Texts> file = ItemsOfFile(test::ReadBytes(output()));

    std::vector<Texts> shown;
    for (const ScheduleLine& line : run.lines()) {
        // Lines that gave no item have itemCount 0 and are skipped; each other line's itemCount is
        // its 1-based position among the file's items.
        if (line.itemCount == 0) {
            continue;
        }
        SCOPED_TRACE(line.row.assetName);
        EXPECT_EQ(line.itemCount, static_cast<int>(shown.size()) + 1);
        shown.push_back(TextsOf(line.item));
        const DepreciationItem& item = line.item;
        // An empty expense text shows as 0 in the cell.
        EXPECT_EQ(ScheduleCellText(line, ScheduleColumn::ExpenseAmount, false),
                  item.HITUYOUKEIHISANNYUUGAKU.empty() ? "0" : item.HITUYOUKEIHISANNYUUGAKU);
        // Small-asset items are checked only for the expense; the other columns are checked for
        // the remaining lines.
        if (line.kind == ScheduleLineKind::SmallAssetItem) {
            continue;
        }
        EXPECT_EQ(ScheduleCellText(line, ScheduleColumn::AcquisitionCost, false),
                  item.SYUTOKUKINGAKU);
        EXPECT_EQ(ScheduleCellText(line, ScheduleColumn::DepreciationBase, false),
                  item.SYOUKYAKUKISOKINGAKU);
        EXPECT_EQ(ScheduleCellText(line, ScheduleColumn::OrdinaryDepreciation, false),
                  item.FUTUUSYOUKYAKUHI);
        EXPECT_EQ(ScheduleCellText(line, ScheduleColumn::ExtraDepreciation, false),
                  item.WARIMASISYOUKYAKUHI);
        EXPECT_EQ(ScheduleCellText(line, ScheduleColumn::ClosingBookValue, false),
                  item.MISYOUKYAKUZANDAKA);
    }
    // The items in line order equal the file's, escaped '&' included.
    EXPECT_EQ(shown, file);
    EXPECT_EQ(run.itemCount(), static_cast<int>(file.size()));

    // 12 assets do not fit the general and agricultural forms' 11 rows; with
    // the small assets none of the forms holds them.
    EXPECT_TRUE(run.overflow());
    // Form 2 gives 12 detail rows; forms 1 and 4 give 11.
    EXPECT_EQ(run.detailRows(), GetParam() == 2 ? 12u : 11u);
    EXPECT_NE(ScheduleOverflowNote(run).find("別紙参照"), std::string::npos);
    ASSERT_EQ(run.smallAssets().size(), 2u);
    // Only the asset acquired before the data set's year is left out, with a reason saying so.
    ASSERT_EQ(run.leftOut().size(), 1u);
    EXPECT_EQ(run.leftOut()[0].name, "古い棚");
    EXPECT_NE(run.leftOut()[0].reason.find("前年以前に取得した"), std::string::npos);

    // The totals are the statement's: every asset plus the small assets.
    Money expenses;
    for (const ScheduleLine& line : run.lines()) {
        if (line.kind == ScheduleLineKind::Asset) {
            expenses += line.row.expenseAmount;
        }
    }
    for (const SmallAssetLine& small : run.smallAssets()) {
        expenses += small.row.expenseAmount;
    }
    EXPECT_EQ(run.totals().expenseAmount, expenses);

    // As a person reads it, the loader's summary row (named after the first
    // small asset) is no line of its own: one small-asset line with the
    // statement's figures names both of its items, and the lines add up to
    // the totals.
    ASSERT_EQ(run.statementLineCount(), 13u);
    const ScheduleLine& small = run.statementLine(12);
    EXPECT_EQ(small.kind, ScheduleLineKind::SmallAssetItem);
    // The line takes the item number 13 and the first small asset's name from the summary row, and
    // shows both items' numbers as 13・14.
    EXPECT_EQ(small.summaryItemCount, 13);
    EXPECT_EQ(small.summaryItemName, "パソコン");
    EXPECT_EQ(ScheduleItemNumberText(small), "13・14");
    // 198000 + 3000 = 201000, the two small assets' costs together.
    EXPECT_EQ(small.row.acquisitionCost, Money::fromYen(198000 + 3000));
    EXPECT_NE(ScheduleLineNote(small).find("「パソコン」の項目13"), std::string::npos)
        << ScheduleLineNote(small);
    // Adding every statement line must give the report's totals, and no summary row may be among
    // them.
    ScheduleSums sums;
    for (std::size_t i = 0; i < run.statementLineCount(); ++i) {
        EXPECT_NE(run.statementLine(i).kind, ScheduleLineKind::SummaryRow);
        sums.add(run.statementLine(i));
    }
    EXPECT_EQ(sums.expenseAmount, run.totals().expenseAmount);
    EXPECT_EQ(sums.ordinaryDepreciation, run.totals().ordinaryDepreciation);
    EXPECT_EQ(sums.closingBookValue, run.totals().closingBookValue);

    // The preview reads the register again without writing a file and must give the same lines,
    // item numbers and totals.
    const ScheduleReport preview = BuildScheduleReport(dm_->connections().dataSetTransaction(),
                                                       dm_->errors(), StatementFactsOf(facts_));
    EXPECT_TRUE(preview.problem().empty());
    ASSERT_EQ(preview.lines().size(), run.lines().size());
    for (std::size_t i = 0; i < run.lines().size(); ++i) {
        EXPECT_EQ(preview.lines()[i].item, run.lines()[i].item) << i;
        EXPECT_EQ(preview.lines()[i].itemCount, run.lines()[i].itemCount) << i;
    }
    EXPECT_EQ(preview.totals().expenseAmount, run.totals().expenseAmount);
    EXPECT_EQ(preview.header().tradeName, facts_.tradeName);

    // The spreadsheet file carries the same figures, in Shift_JIS with CRLF.
    const std::string csv = ScheduleCsv(run, false);
    const std::string csvText = SjisToUtf8(csv);
    EXPECT_EQ(csvText, std::string(ScheduleCsv(run, true)).substr(3));
    // The first line break is CRLF: the first '\n' comes right after the carriage return of the
    // first "\r\n".
    EXPECT_EQ(csvText.find('\n'), csvText.find("\r\n") + 1);
    // Each statement line's row begins with its item number text and asset name.
    for (std::size_t i = 0; i < run.statementLineCount(); ++i) {
        const ScheduleLine& line = run.statementLine(i);
        EXPECT_NE(
            csvText.find("\r\n" + ScheduleItemNumberText(line) + "," + line.row.assetName + ","),
            std::string::npos)
            << line.row.assetName;
    }
    // The merged line is numbered 13・14, so no row starts with 13 alone for パソコン.
    EXPECT_EQ(csvText.find("\r\n13,パソコン,"), std::string::npos) << csvText;
    EXPECT_NE(csvText.find("\r\n古い棚,前年以前に取得した"), std::string::npos) << csvText;
    // The small assets' list ends with its total.
    EXPECT_NE(csvText.find("\r\n計,,201000,,"), std::string::npos) << csvText;
    const std::string html = ScheduleHtml(run);
    // The HTML escapes the '&' in the asset names.
    EXPECT_NE(html.find("資産&amp;1"), std::string::npos);
    // Both files say why the statement's own schedule reads "別紙参照".
    EXPECT_NE(csvText.find(ScheduleOverflowNote(run)), std::string::npos) << csvText;
    EXPECT_NE(html.find(ScheduleOverflowNote(run)), std::string::npos);
}

// The findings of the stored figures come with the run that writes the file,
// which is written as without them; a report that keeps no lines has the
// same figures and findings.
TEST_P(ScheduleReportTest, FindingsComeWithTheRunAndLeaveTheFileAsItIs) {
    // Asset 30 is stored with SYOUKINKEI raised and MATUMISYOUKIN lowered by 1000 yen, so its
    // stored total depreciation no longer agrees: the finding carries 31000 and 30000, 1000 apart.
    AssetSpec raised = StraightLineAsset(30, "看板", 300000, 240000, 10);
    raised.SYOUKINKEI += Money::fromYen(1000);
    raised.MATUMISYOUKIN -= Money::fromYen(1000);
    register_->insert({raised});

    // A run with no report gives the file the other runs are compared with.
    ASSERT_EQ(runExport(nullptr), ExportResult::Success);
    const std::string plain = test::ReadBytes(output());

    ScheduleReport full;
    ASSERT_EQ(runExport(&full), ExportResult::Success);
    // Collecting findings leaves the written bytes unchanged.
    EXPECT_EQ(test::ReadBytes(output()), plain);
    const std::vector<StoredFigureFinding> expected = {
        {30, "看板", StoredFigureRule::TotalDepreciation, Money::fromYen(31000),
         Money::fromYen(30000)}};
    EXPECT_EQ(full.findings(), expected);

    ScheduleReport slim;
    // A report that keeps no lines holds no lines or small assets, but its counts, totals,
    // findings and left-out list match the full report.
    slim.setKeepsLines(false);
    ASSERT_EQ(runExport(&slim), ExportResult::Success);
    EXPECT_EQ(test::ReadBytes(output()), plain);
    EXPECT_FALSE(slim.keepsLines());
    EXPECT_TRUE(slim.lines().empty());
    EXPECT_TRUE(slim.smallAssets().empty());
    EXPECT_EQ(slim.findings(), expected);
    EXPECT_EQ(slim.itemCount(), full.itemCount());
    EXPECT_EQ(slim.itemCount(), static_cast<int>(ItemsOfFile(plain).size()));
    EXPECT_EQ(slim.assetsDone(), full.assetsDone());
    EXPECT_EQ(slim.totals().expenseAmount, full.totals().expenseAmount);
    EXPECT_EQ(slim.totals().totalDepreciation, full.totals().totalDepreciation);
    EXPECT_EQ(slim.leftOut().size(), full.leftOut().size());

    // The preview gives the same single finding without writing anything.
    EXPECT_EQ(BuildScheduleReport(dm_->connections().dataSetTransaction(), dm_->errors(),
                                  StatementFactsOf(facts_))
                  .findings(),
              expected);
}

// Forms 1, 2 and 4; the suffix names each instance, as in CodeType2.
INSTANTIATE_TEST_SUITE_P(StatementForms, ScheduleReportTest, testing::Values(1, 2, 4),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
                             return "CodeType" + std::to_string(info.param);
                         });

TEST(ScheduleFileKindTest, ByExtensionInAnyCase) {
    // The extension decides, in any letter case, and .htm counts as HTML; a name that is only
    // "csv" has no extension and is Unknown.
    const std::pair<const char*, ScheduleFileKind> cases[] = {
        {"a.csv", ScheduleFileKind::Csv},   {"a.CSV", ScheduleFileKind::Csv},
        {"b.html", ScheduleFileKind::Html}, {"b.Htm", ScheduleFileKind::Html},
        {"c.pdf", ScheduleFileKind::Pdf},   {"d.txt", ScheduleFileKind::Unknown},
        {"csv", ScheduleFileKind::Unknown},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(ScheduleFileKindOf(name), kind) << name;
    }
}

TEST(ScheduleCsvTest, CharactersWithoutShiftJisFormBecomeQuestionMarksAndFieldsAreQuoted) {
    ScheduleReport report;
    // No source is given to the writer; attach, then addMainRow for each row, then detach is the
    // order each of these tests keeps.
    DepreciationItemWriter writer(nullptr, Date::ymd(2024, 1, 1), RoundingMode::Truncate);
    report.attach(writer);
    ScheduleRow row;
    // The comma and quotes force quoting, and the emoji has no Shift_JIS form.
    row.assetName = "棚,\"A\"😀";
    row.acquisitionDate = Date::ymd(2024, 1, 1);
    row.method = DepreciationMethod::StraightLine;
    report.addMainRow(row);
    report.detach();
    const std::string csv = SjisToUtf8(ScheduleCsv(report, false));
    // The emoji became '?', the inner quotes are doubled and the whole field is quoted.
    EXPECT_NE(csv.find("\r\n1,\"棚,\"\"A\"\"?\","), std::string::npos) << csv;
}

// A field with a separator, a quote or a line break is quoted, so that the
// spreadsheet reads one field and one row.
TEST(ScheduleCsvTest, FieldsThatWouldSplitAreQuoted) {
    // Each case pairs a name with the field its row must show after the item number 1; only the
    // plain name stays unquoted.
    const std::pair<const char*, const char*> cases[] = {
        {"棚", "棚"},
        {"棚,机", "\"棚,机\""},
        {"\"A\"", "\"\"\"A\"\"\""},
        {"一行目\n二行目", "\"一行目\n二行目\""},
        {"一行目\r\n二行目", "\"一行目\r\n二行目\""},
        {"復帰\r", "\"復帰\r\""},
    };
    for (const auto& [name, field] : cases) {
        SCOPED_TRACE(name);
        ScheduleReport report;
        DepreciationItemWriter writer(nullptr, Date::ymd(2024, 1, 1), RoundingMode::Truncate);
        report.attach(writer);
        ScheduleRow row;
        row.assetName = name;
        row.acquisitionDate = Date::ymd(2024, 1, 1);
        row.method = DepreciationMethod::StraightLine;
        report.addMainRow(row);
        report.detach();
        const std::string csv = SjisToUtf8(ScheduleCsv(report, false));
        EXPECT_NE(csv.find("\r\n1," + std::string(field) + ","), std::string::npos) << csv;
    }
}

// A schedule whose assets fit the statement's form sends nobody to a
// separate sheet.
TEST(ScheduleCsvTest, AScheduleThatFitsTheFormNamesNoSeparateSheet) {
    ScheduleReport report;
    DepreciationItemWriter writer(nullptr, Date::ymd(2024, 1, 1), RoundingMode::Truncate);
    report.attach(writer);
    ScheduleRow row;
    row.assetName = "棚";
    row.acquisitionDate = Date::ymd(2024, 1, 1);
    row.method = DepreciationMethod::StraightLine;
    report.addMainRow(row);
    report.detach();
    // One dated row fits the form, so there is no overflow and the note is empty.
    EXPECT_FALSE(report.overflow());
    EXPECT_EQ(ScheduleOverflowNote(report), "");
    const std::string csv = SjisToUtf8(ScheduleCsv(report, false));
    EXPECT_EQ(csv.find("別紙"), std::string::npos) << csv;
    EXPECT_EQ(ScheduleHtml(report).find("別紙"), std::string::npos);
}

// The item count is the items of the file: the loader's row of the separate
// list and the rows of a run that writes no file give none.
TEST(ScheduleReportItemCountTest, CountsTheLinesThatGiveAnItem) {
    // A straight-line row dated the same day the writer is given.
    const auto dated = [](const char* name) {
        ScheduleRow row;
        row.assetName = name;
        row.acquisitionDate = Date::ymd(2024, 1, 1);
        row.method = DepreciationMethod::StraightLine;
        return row;
    };
    // The loader's row for the separate list: a summary row under kSeparateListRowName, which adds
    // no item.
    ScheduleRow separateList;
    separateList.assetName = std::string(kSeparateListRowName);
    separateList.method = DepreciationMethod::SmallAmount;
    separateList.isSummaryRow = 1;
    // An undated asset gives no item, and neither do the rows after it, so the third case counts
    // 1.
    ScheduleRow undated = dated("日付なし");
    undated.acquisitionDate = Date();
    struct Case {
        const char* name;
        std::vector<ScheduleRow> rows;
        int items;
    };
    const Case cases[] = {
        {"assets", {dated("机"), dated("棚")}, 2},
        {"the separate list's row", {dated("机"), separateList, dated("棚")}, 2},
        {"an undated asset and the rows after it", {dated("机"), undated, dated("棚")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The item count must be the same whether lines are kept or not.
        for (const bool keepsLines : {true, false}) {
            ScheduleReport report;
            report.setKeepsLines(keepsLines);
            DepreciationItemWriter writer(nullptr, Date::ymd(2024, 1, 1), RoundingMode::Truncate);
            report.attach(writer);
            for (const ScheduleRow& row : c.rows) {
                report.addMainRow(row);
            }
            report.detach();
            EXPECT_EQ(report.itemCount(), c.items);
        }
    }
}

} // namespace
} // namespace verda
