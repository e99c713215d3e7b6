#include "wizard/data_info_lines.h"
#include "wizard/output_file_check.h"
#include "wizard/wizard_completion.h"
#include "wizard/wizard_page_texts.h"
#include "wizard/wizard_summary.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

const std::string kNoFile =
    "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r";
const std::string kRootFile = "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(/)直下にﾌｧｲﾙは指定できません。\r"
                              "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r";

TEST(WizardPages, TheDepreciationKindKeepsIntroductionDataOutputAndSummary) {
    EXPECT_EQ(RemovedWizardPages("ST_G", false),
              (std::vector<std::string>{"page6", "page7", "page8", "page9", "page3", "page10"}));
    EXPECT_EQ(RemovedWizardPages("ST_G", true).back(), "page4");
    EXPECT_EQ(RemovedWizardPages("HJ", false),
              (std::vector<std::string>{"page6", "page7", "page8", "page10"}));
    EXPECT_EQ(RemovedWizardPages("UG_G", false),
              (std::vector<std::string>{"page6", "page7", "page8", "page9"}));
}

TEST(WizardPages, TextsNameBothProgramsInEitherLaunchMode) {
    const WizardPageTexts alone =
        MakeWizardPageTexts("Korvan財務", "所得税のヴェルダ（減価償却）", false);
    EXPECT_EQ(alone.memo1a,
              (std::vector<std::string>{
                  "『Korvan財務』から『所得税のヴェルダ（減価償却）』へデータを連動させるための",
                  "中間ファイルを作成します。"}));
    ASSERT_EQ(alone.memo1b.size(), 7u);
    EXPECT_EQ(alone.memo1b.front(), "『Korvan財務』が起動している場合は終了してください。");
    EXPECT_EQ(alone.memo1b[5], "");
    EXPECT_EQ(alone.memo1b.back(), "作成を始めるには[次へ]をクリックしてください。");
    EXPECT_EQ(alone.label4a,
              "連動先となる『所得税のヴェルダ（減価償却）』で使用する中間ファイルを指定します。");

    const WizardPageTexts hosted =
        MakeWizardPageTexts("Korvan財務", "所得税のヴェルダ（減価償却）", true);
    EXPECT_EQ(
        hosted.memo1a,
        (std::vector<std::string>{
            "『Korvan財務』から『所得税のヴェルダ（減価償却）』へデータの連動をおこないます。"}));
    EXPECT_EQ(hosted.memo1b, alone.memo1b);
    EXPECT_EQ(hosted.label4a, "");
}

TEST(OutputFile, RefusesNoFileNameAndFilesDirectlyInTheRoot) {
    struct Case {
        std::string text;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"", kNoFile},        {"/tmp/", kNoFile}, {"/", kNoFile},      {"/out.xml", kRootFile},
        {"/tmp/out.xml", ""}, {"out.xml", ""},    {"sub/out.xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OutputFileWarning(c.text, "/"), c.warning);
    }
}

TEST(OutputFile, ABareFileNameGoesIntoTheDocumentsFolder) {
    EXPECT_EQ(ResolveOutputPath("out.xml", "/home/kei/Documents"), "/home/kei/Documents/out.xml");
    EXPECT_EQ(ResolveOutputPath("/srv/x/out.xml", "/home/kei/Documents"), "/srv/x/out.xml");
    EXPECT_EQ(ResolveOutputPath("sub/out.xml", "/home/kei/Documents"), "sub/out.xml");
}

TEST(Summary, FiscalYearZeroShowsAHyphenAndTheHostHasNoFileBlock) {
    SummaryFacts facts;
    facts.clientName = "山田商店";
    facts.fiscalYear = 0;
    facts.periodStart = Date::ymd(2024, 1, 1);
    facts.periodEnd = Date::ymd(2024, 12, 31);
    EXPECT_EQ(BuildSummaryLines(facts, GengoTable::builtIn()),
              (std::vector<std::string>{"【連動元情報】", " 会社名        : 山田商店",
                                        " 会計年度      : - 期",
                                        " 会計期間      : 2024年 1月 1日 ～ 2024年12月31日"}));

    facts.fiscalYear = 12;
    facts.warekiDisplay = true;
    facts.outputPath = "/home/kei/Documents/out.xml";
    EXPECT_EQ(BuildSummaryLines(facts, GengoTable::builtIn()),
              (std::vector<std::string>{"【連動元情報】", " 会社名        : 山田商店",
                                        " 会計年度      : 12 期",
                                        " 会計期間      : 令和  6年 1月 1日 ～ 令和  6年12月31日",
                                        "", "【中間ﾌｧｲﾙ】", " /home/kei/Documents/out.xml"}));
}

TEST(DataInfo, LinesFollowTheDataAndCodeType) {
    TACCINF individual;
    individual.dataType = 2;
    individual.dataTypeName = "個人";
    individual.codeType = 2;
    individual.codeTypeName = "不動産";
    individual.shougou = "山田太郎";
    individual.nendo = 5;
    individual.kishu = Date::ymd(2024, 1, 1);
    individual.kimatu = Date::ymd(2024, 12, 31);
    using Lines = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(DataInfoLines(individual, false, GengoTable::builtIn()),
              (Lines{{"データ区分", "個人／不動産"},
                     {"データ名", "山田太郎"},
                     {"会計年度", "5期"},
                     {"会計期間", "2024/01/01 ～ 2024/12/31"}}));
    EXPECT_EQ(DataInfoLines(individual, true, GengoTable::builtIn()).back().second,
              "令和 06/01/01 ～ 令和 06/12/31");

    TACCINF company = individual;
    company.dataType = 1;
    company.dataTypeName = "法人";
    company.codeTypeName.clear();
    const Lines lines = DataInfoLines(company, false, GengoTable::builtIn());
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"データ区分", "法人"}));
    EXPECT_EQ(lines[1].first, "会社名");

    TACCINF medical = company;
    medical.dataType = 3;
    EXPECT_EQ(DataInfoLines(medical, false, GengoTable::builtIn()).size(), 3u);
}

TEST(CompletionStep, ResultsDecideMessageCloseCodeAndClosing) {
    struct Case {
        std::int32_t result;
        bool host;
        std::string message;
        std::int32_t closeCode;
        bool close;
    };
    const std::vector<Case> cases = {
        {kExportSucceeded, false, "中間ファイルが作成されました。\r", 0, true},
        {kExportSucceeded, true, "", 0, true},
        {kExportNotice, false, "", 1, false},
        {kExportFailed, false, "中間ファイルの作成に失敗しました。\r", 2, true},
        {kExportFailed, true, "中間ファイルの作成に失敗しました。\r", 2, true},
        {0, false, "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        const CompletionStep step = CompletionFor(c.result, c.host, 1);
        EXPECT_EQ(step.message ? step.message->text : "", c.message);
        EXPECT_EQ(step.closeCode, c.closeCode);
        EXPECT_EQ(step.close, c.close);
    }
    EXPECT_EQ(CompletionFor(kExportFailed, false, 0).message->kind, MessageKind::Error);
}

} // namespace
} // namespace verda
