/*
 * Checks the wizard's fixed decisions and texts. It covers which pages RemovedWizardPages drops
 * for a kind code with and without a host, and the introduction, note and output-page texts
 * MakeWizardPageTexts builds from the two program names in either launch mode. It also covers the
 * message, close code and closing that CompletionFor picks for each export result, and how
 * WrittenFileText lays out the completion box with thousands separators and an optional findings
 * line.
 */
#include "wizard/wizard_completion.h"
#include "wizard/wizard_page_texts.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(WizardPages, TheDepreciationKindKeepsIntroductionDataOutputAndSummary) {
    // Without a host, ST_G loses six pages, page3 among them; with a host it also loses page4,
    // appended as the last entry.
    EXPECT_EQ(RemovedWizardPages("ST_G", false),
              (std::vector<std::string>{"page6", "page7", "page8", "page9", "page3", "page10"}));
    EXPECT_EQ(RemovedWizardPages("ST_G", true).back(), "page4");
    // HJ keeps page9 but drops page10, while UG_G keeps page10 and drops page9; the first three
    // removals are the same for all three codes shown.
    EXPECT_EQ(RemovedWizardPages("HJ", false),
              (std::vector<std::string>{"page6", "page7", "page8", "page10"}));
    EXPECT_EQ(RemovedWizardPages("UG_G", false),
              (std::vector<std::string>{"page6", "page7", "page8", "page9"}));
}

TEST(WizardPages, TextsNameBothProgramsInEitherLaunchMode) {
    const WizardPageTexts alone =
        MakeWizardPageTexts("Korvan財務", "所得税のヴェルダ（減価償却）", false);
    EXPECT_EQ(alone.introText,
              (std::vector<std::string>{
                  "『Korvan財務』から『所得税のヴェルダ（減価償却）』へデータを連動させるための",
                  "中間ファイルを作成します。"}));
    // The note has seven lines; index 5 is an empty line placed before the closing instruction.
    ASSERT_EQ(alone.introNote.size(), 7u);
    EXPECT_EQ(alone.introNote.front(), "『Korvan財務』が起動している場合は終了してください。");
    EXPECT_EQ(alone.introNote[5], "");
    EXPECT_EQ(alone.introNote.back(), "作成を始めるには[次へ]をクリックしてください。");
    EXPECT_EQ(alone.outputPageLabel,
              "連動先となる『所得税のヴェルダ（減価償却）』で使用する中間ファイルを指定します。");

    const WizardPageTexts hosted =
        MakeWizardPageTexts("Korvan財務", "所得税のヴェルダ（減価償却）", true);
    EXPECT_EQ(
        hosted.introText,
        (std::vector<std::string>{
            "『Korvan財務』から『所得税のヴェルダ（減価償却）』へデータの連動をおこないます。"}));
    EXPECT_EQ(hosted.introNote, alone.introNote);
    // Launched by the host, the introduction shrinks to one line, the note stays the same and the
    // output page label is empty.
    EXPECT_EQ(hosted.outputPageLabel, "");
}

TEST(CompletionStep, ResultsDecideMessageCloseCodeAndClosing) {
    struct Case {
        ExportResult result;
        bool host;
        std::string message;
        CloseCode closeCode;
        bool close;
    };
    // Only Notice leaves the wizard open, with no message and Cancelled; a hosted success closes
    // without a message, while a failure shows its message in either mode.
    const std::vector<Case> cases = {
        {ExportResult::Success, false, "中間ファイルが作成されました。\r", CloseCode::Written,
         true},
        {ExportResult::Success, true, "", CloseCode::Written, true},
        {ExportResult::Notice, false, "", CloseCode::Cancelled, false},
        {ExportResult::Failed, false, "中間ファイルの作成に失敗しました。\r", CloseCode::NoResult,
         true},
        {ExportResult::Failed, true, "中間ファイルの作成に失敗しました。\r", CloseCode::NoResult,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        const CompletionStep step = CompletionFor(c.result, c.host);
        // A step without a message compares as an empty string, so one expectation covers both
        // cases.
        EXPECT_EQ(step.message ? step.message->text : "", c.message);
        EXPECT_EQ(step.closeCode, c.closeCode);
        EXPECT_EQ(step.close, c.close);
    }
    EXPECT_EQ(CompletionFor(ExportResult::Failed, false).message->kind, MessageKind::Error);
}

// The completion box: the file and its figures with separators, and a line
// with the count of findings only when the check found any.
TEST(WrittenFileText, FiguresWithSeparatorsAndTheFindingsOnlyWhenThereAreAny) {
    const std::string figures = "中間ファイルが作成されました。\rファイル: /out/山田 商店.xml"
                                "\r資産: 1,234 件（中間ファイルの項目 1,233 件）"
                                "\r本年分の必要経費算入額: 1,234,568 円";
    const std::string findings =
        " 件（会計データの金額が一致しない資産があります。一覧は「内容の確認」の「確認事項」に"
        "あります）";
    // A count of 0 adds no findings line; 1234 is printed as 1,234, like the asset figures.
    const struct {
        std::size_t findings;
        std::string text;
    } cases[] = {
        {0, figures},
        {1, figures + "\r確認事項: 1" + findings},
        {1234, figures + "\r確認事項: 1,234" + findings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.findings);
        // The amount given in units appears as 1,234,568 yen in the expected text; the 1234 assets
        // and 1233 file items also appear with separators.
        WrittenFileFigures written{"/out/山田 商店.xml", 1234, 1233, Money::fromUnits(12345675000),
                                   c.findings};
        EXPECT_EQ(WrittenFileText(written), c.text);
    }
}

} // namespace
} // namespace verda
