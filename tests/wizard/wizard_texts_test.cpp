#include "wizard/wizard_completion.h"
#include "wizard/wizard_page_texts.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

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
    EXPECT_EQ(alone.introText,
              (std::vector<std::string>{
                  "『Korvan財務』から『所得税のヴェルダ（減価償却）』へデータを連動させるための",
                  "中間ファイルを作成します。"}));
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
    EXPECT_EQ(hosted.outputPageLabel, "");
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
