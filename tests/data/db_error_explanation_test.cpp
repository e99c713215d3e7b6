/*
 * Tests DbErrorExplanation, which turns an error code and SQL code into a full-width parenthesised
 * text, or an empty string when the pair is not in its table. It also checks
 * DbErrorExplanationCount against the entries found.
 */
#include "data/db_error_explanation.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace verda {
namespace {

TEST(DbErrorExplanation, TellingRowsReadExactly) {
    const std::vector<std::pair<std::int64_t, std::string>> rows = {
        {335544321,
         "（算術式の例外，数値のオーバーフロー，文字列の切り捨てのいずれかが発生しました）"},
        {335544325, "（データベースの接続または作成に関するパラメータが間違っています）"},
        {335544344, "（ファイルの入出力エラーが発生しました）"},
        {335544345, "（NO WAIT トランザクションのロックが衝突しています）"},
        {336330766, "（データベースの上書きはできません。）"},
    };
    for (const auto& [code, text] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DbErrorExplanation(code, -901), text);
    }
    EXPECT_EQ(DbErrorExplanation(336330817, -902),
              "（ディレクトリ名・データーベスに全角文字は使用できません。）");
}

// Ranges are offsets from 335544000; for example, {321, 378} covers 335544321 to 335544378. Offset
// 788 is handled apart because its text needs SQL code -901.
TEST(DbErrorExplanation, EveryListedCodeHasAParenthesisedTextAndNoOtherDoes) {
    const std::vector<std::pair<int, int>> ranges = {{321, 378}, {380, 384}, {386, 386}, {388, 397},
                                                     {403, 416}, {418, 421}, {424, 439}, {441, 447},
                                                     {450, 467}, {469, 504}, {506, 701}};
    std::vector<bool> listed(800, false);
    for (const auto& [from, to] : ranges) {
        for (int i = from; i <= to; ++i) {
            listed[i] = true;
        }
    }
    int withText = 0;
    for (int i = 300; i < 800; ++i) {
        const std::int64_t code = 335544000 + i;
        SCOPED_TRACE(code);
        // -901 is the SQL code under which 335544788 carries its text.
        const std::string text(DbErrorExplanation(code, -901));
        if (!listed[i] && i != 788) {
            EXPECT_EQ(text, "");
            continue;
        }
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.rfind("（", 0), 0u);
        // The suffix length is the byte size of "）" in UTF-8, so substr cuts exactly the closing
        // bracket.
        EXPECT_EQ(text.substr(text.size() - std::string("）").size()), "）");
        ++withText;
    }
    // The scan covers only 335544300 to 335544799. The two 336330... codes with text lie outside
    // it and make up the rest of the 368 entries.
    EXPECT_EQ(withText + 2, 368);
    EXPECT_EQ(DbErrorExplanationCount(), 368u);
}

TEST(DbErrorExplanation, SharedCodesNeedTheirSqlCode) {
    EXPECT_FALSE(DbErrorExplanation(335544788, -901).empty());
    EXPECT_TRUE(DbErrorExplanation(335544788, -902).empty());
    // SQL code 0 gives nothing, even for a code in the table.
    EXPECT_TRUE(DbErrorExplanation(335544788, 0).empty());
    EXPECT_FALSE(DbErrorExplanation(336330817, -902).empty());
    EXPECT_TRUE(DbErrorExplanation(336330817, -901).empty());
    // Codes outside the table, the lost network among them, have no text.
    EXPECT_TRUE(DbErrorExplanation(335544721, -902).empty());
    EXPECT_TRUE(DbErrorExplanation(0, 0).empty());
    // 336330765, beside the listed 336330766, has no text, so codes are matched exactly.
    EXPECT_TRUE(DbErrorExplanation(336330765, -901).empty());
}

} // namespace
} // namespace verda
