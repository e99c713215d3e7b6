/*
 * Tests the texts shown at start-up and after an export, and the console's answers to questions.
 * Message texts use "\r" as their line break. FirstSentence cuts one sentence from such a text.
 * BuildSummaryLines gives the summary as separate lines. ConsoleInteraction writes to a stream and
 * counts what it wrote.
 */
#include "app/export_summary.h"
#include "app/startup_messages.h"
#include "cli/console_interaction.h"
#include "data/era_table.h"

#include <gtest/gtest.h>
#include <sstream>

namespace verda {
namespace {

// A sentence ends at the first "。", which is kept, or at the first "\r", which is dropped,
// whichever comes first. A text with neither comes back whole, so "" gives "".
TEST(StartupMessagesTest, FirstSentenceOfTheQuestions) {
    struct Case {
        const char* text;
        const char* first;
    };
    const Case cases[] = {
        {"データの接続に失敗しました。\rデータ選択画面を開き、別のデータを選択しますか？\r",
         "データの接続に失敗しました。"},
        {"このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:9.0.0"
         "以降のデータを選択して下さい。\r\rデータ選択画面を開き、別のデータを選択しますか？\r",
         "このプログラムで処理できるデータバージョンに達していません。"},
        {"指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r",
         "指定された会計データは個人データではありません。"},
        {"一行目\r二行目。", "一行目"},
        {"句点なし", "句点なし"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstSentence(c.text), c.first);
    }
}

TEST(StartupMessagesTest, FatalTexts) {
    // The Read result maps to no text at all; each of the other three results names AppInfo.ini
    // and ends the application.
    EXPECT_EQ(AppInfoFailureMessage(AppInfoResult::Read), "");
    EXPECT_EQ(AppInfoFailureMessage(AppInfoResult::Missing),
              "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんで"
              "した。\rアプリケーションを強制終了します。");
    EXPECT_EQ(AppInfoFailureMessage(AppInfoResult::NoOem),
              "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できま"
              "せんでした。\rアプリケーションを強制終了します。");
    EXPECT_EQ(AppInfoFailureMessage(AppInfoResult::Unreadable),
              "アプリケーションの設定ファイル(AppInfo.ini)を参照できませ"
              "んでした。\rアプリケーションを強制終了します。");
    EXPECT_EQ(
        VersionMismatchMessage("Korvan財務", "9.0.0"),
        "このアプリケーションはインストールされている「Korvan財務」のバージョンに対応していません。"
        "\rバージョン:9.0.0以降をインストールしてください。\r\rアプリケーションを強制終了します。");
    // Before the component title is set the message names the application.
    EXPECT_EQ(InitializationFailureMessage(""),
              "アプリケーションの初期化に失敗しました。\rアプリケーションを終了します。");
    EXPECT_EQ(InitializationFailureMessage("ヴェルダ連動コンポーネント"),
              "アプリケーションの初期化に失敗しました。\rヴェルダ連動コンポーネントを終了します。");
}

TEST(ExportSummaryTest, LinesInGregorianAndEraDisplay) {
    SummaryFacts facts;
    facts.clientName = "山田商店";
    facts.fiscalYear = 2025;
    facts.periodStart = Date::ymd(2025, 1, 1);
    facts.periodEnd = Date::ymd(2025, 12, 31);
    facts.outputPath = "/home/a/out.xml";
    const EraTable eras = EraTable::builtIn();
    // Month and day are padded to two places, so "1月 1日" lines up with "12月31日". Having an output
    // path adds a blank line and the 中間ﾌｧｲﾙ section.
    EXPECT_EQ(BuildSummaryLines(facts, eras),
              (std::vector<std::string>{"【連動元情報】", " 会社名        : 山田商店",
                                        " 会計年度      : 2025 期",
                                        " 会計期間      : 2025年 1月 1日 ～ 2025年12月31日", "",
                                        "【中間ﾌｧｲﾙ】", " /home/a/out.xml"}));

    // In era display 2025 becomes 令和 with its year padded to three places ("令和  7年"). Fiscal year
    // 0 prints as "-". With no output path the summary stops after the period line.
    facts.showsJapaneseEra = true;
    facts.fiscalYear = 0;
    facts.outputPath.reset();
    EXPECT_EQ(BuildSummaryLines(facts, eras),
              (std::vector<std::string>{
                  "【連動元情報】", " 会社名        : 山田商店", " 会計年度      : - 期",
                  " 会計期間      : 令和  7年 1月 1日 ～ 令和  7年12月31日"}));
}

TEST(ExportSummaryTest, OutputPathAndItsCheck) {
    // A relative name is joined to the documents folder, while an absolute path is kept as given.
    EXPECT_EQ(ResolveOutputPath("out.xml", "/home/a/Documents"), "/home/a/Documents/out.xml");
    EXPECT_EQ(ResolveOutputPath("/tmp/out.xml", "/home/a/Documents"), "/tmp/out.xml");

    const std::string missing =
        "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r";
    const std::string root = "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(/)直下にﾌｧｲﾙは指定できません。\r別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞ"
                             "を指定してから[次へ]をｸﾘｯｸしてください。\r";
    struct Case {
        const char* path;
        std::string problem;
    };
    // A path ending in a separator counts as missing. A file directly under the root "/" gives the
    // root text. Relative names and deeper absolute paths give no problem.
    const Case cases[] = {
        {"", missing},        {"/tmp/", missing}, {"/out.xml", root},
        {"/tmp/out.xml", ""}, {"out.xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(OutputFileProblem(c.path, "/"), c.problem);
    }
}

TEST(ConsoleInteractionTest, WritesLinesAndDeclinesEveryChoice) {
    std::ostringstream out;
    ConsoleInteraction ui(out);
    // The confirmation is declined with Cancel even though its default is Ok. Only its first
    // sentence is written, as the expected output shows.
    EXPECT_EQ(ui.ask({MessageKind::Confirmation,
                      "このデータを扱う権限がありません。\rデータ選択画面を開き、別のデータを"
                      "選択しますか？\r",
                      Buttons::OkCancel,
                      {},
                      Answer::Ok}),
              Answer::Cancel);
    EXPECT_FALSE(ui.question("続けますか？"));
    // With Yes as the only button, Yes is the answer. The text is written in full, each "\r"
    // becomes a newline, and the title "情報" is not written.
    EXPECT_EQ(ui.ask({MessageKind::Error, "初期化に失敗しました。\rを終了します。", Buttons::Yes,
                      "情報", Answer::Yes}),
              Answer::Yes);
    ui.warn("このフォルダには財務データがありません。\r");
    EXPECT_EQ(out.str(), "このデータを扱う権限がありません。\n"
                         "続けますか？\n"
                         "初期化に失敗しました。\nを終了します。\n"
                         "このフォルダには財務データがありません。\n");
    // The warning counts as a message too, which makes four.
    EXPECT_EQ(ui.messageCount(), 4);
}

} // namespace
} // namespace verda
