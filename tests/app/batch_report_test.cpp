/*
 * Checks the file names and the run report of a batch over several data sets. DataSetFileStem
 * builds a stem from a record number, a row number and a display name, cleaned of characters a
 * file cannot hold and cut to a byte limit. BatchReportCsvText and BatchSummaryLines turn a list
 * of DataSetOutcome values into a CRLF-separated CSV and into aligned terminal lines, both ending
 * in a totals row. DisplayWidth counts the terminal columns that the alignment rests on.
 */
#include "cli/batch_report.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

// The expected stems show the pattern: the number padded to four digits (a wider number is kept
// whole), "-rowNo" only when the row number is not zero, then "_" and the name only when something
// is left of it. Path and wildcard characters, each control byte and the bytes of an incomplete
// UTF-8 sequence each become "_". Leading spaces and trailing dots and spaces, full-width ones
// included, are dropped, while a full-width space inside the name stays.
TEST(DataSetFileStem, ReadableJapaneseNamesWithoutCharactersFilesCannotHold) {
    struct Case {
        std::int32_t rec;
        std::int32_t rowNo;
        std::string name;
        std::string stem;
    };
    const Case cases[] = {
        {1, 0, "山田商店", "0001_山田商店"},
        {7, 2, "高橋商店　駅前店", "0007-2_高橋商店　駅前店"},
        {12345, 0, "大", "12345_大"},
        {3, 0, "A/B\\C:D*E?F\"G<H>I|J", "0003_A_B_C_D_E_F_G_H_I_J"},
        {4, 0, "改行\r\nタブ\t", "0004_改行__タブ_"},
        {5, 0, "末尾の点と空白. .　", "0005_末尾の点と空白"},
        {6, 0, "..", "0006"},
        {7, 0, "", "0007"},
        {8, 0, "  前の空白", "0008_前の空白"},
        {9, 0, "壊れた\xE5\x95列", "0009_壊れた__列"},
    };
    for (const Case& c : cases) {
        // Labels a failing case by its expected stem.
        SCOPED_TRACE(c.stem);
        EXPECT_EQ(DataSetFileStem(c.rec, c.rowNo, c.name), c.stem);
    }
}

TEST(DataSetFileStem, ALongNameIsCutAtACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 100; ++i) {
        name += "資";
    }
    const std::string stem = DataSetFileStem(1, 0, name);
    EXPECT_LE(stem.size(), 200u);
    EXPECT_GT(stem.size(), 195u);
    // 100 three-byte characters make 300 bytes; after the five-byte "0001_" only 195 bytes fit,
    // which is exactly 65 whole characters, so the stem is 200 bytes and its name part is a
    // multiple of three.
    EXPECT_EQ((stem.size() - 5) % 3, 0u) << "whole characters only";
}

TEST(DataSetFileStem, TheLimitIsTwoHundredBytesExactly) {
    struct Case {
        std::string name;
        std::size_t stemBytes;
    };
    const auto repeated = [](const char* piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    // The last case traces a cut that would split a character: "aa" plus 65 three-byte characters
    // is 197 bytes, and only 195 fit, so 64 characters are kept, giving 2 + 192 = 194 bytes and a
    // 199-byte stem. 196 ASCII bytes are simply cut to 195.
    const Case cases[] = {
        {repeated("a", 194), 199}, {repeated("a", 195), 200},
        {repeated("a", 196), 200}, {repeated("資", 65), 200},
        {repeated("資", 66), 200}, {repeated("a", 2) + repeated("資", 65), 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string stem = DataSetFileStem(1, 0, c.name);
        EXPECT_EQ(stem.size(), c.stemBytes);
        // The cut keeps the start of the name, so the stem is always the prefix followed by the
        // name's first bytes.
        EXPECT_EQ(stem, "0001_" + c.name.substr(0, c.stemBytes - 5));
    }
}

// The totals add up the written files only: a data set that failed after
// its figures were known (its schedule could not be written) is listed with
// them, but not counted.
TEST(BatchReport, TotalsCountTheWrittenFilesOnly) {
    const auto outcome = [](std::int32_t rec, DataSetResult result, bool figures,
                            std::int64_t assets, int items, std::int64_t expense) {
        DataSetOutcome o;
        o.rec = rec;
        o.name = "データ" + std::to_string(rec);
        o.result = result;
        o.file = "/out/" + std::to_string(rec) + ".xml";
        o.hasFigures = figures;
        o.assetCount = assets;
        o.itemCount = items;
        o.expenseTotal = expense;
        return o;
    };
    const std::vector<DataSetOutcome> outcomes{
        outcome(1, DataSetResult::Written, true, 10, 4, 1000000),
        outcome(2, DataSetResult::Failed, true, 7, 3, 500000),
        outcome(3, DataSetResult::Refused, false, 0, 0, 0),
        outcome(4, DataSetResult::Written, true, 2, 1, 2345),
        outcome(5, DataSetResult::Notice, false, 0, 0, 0),
    };
    const std::string csv = BatchReportCsvText(outcomes);
    // Only rows 1 and 4 are counted: 10+2 = 12 assets, 4+1 = 5 items and 1000000+2345 = 1002345;
    // the findings total is 0 and the totals row has an empty file column.
    EXPECT_NE(csv.find("\r\n計,2件作成,,,12,5,1002345,0,\r\n"), std::string::npos) << csv;
    // The failed row still shows its figures, but its file column is empty although its file field
    // is set.
    EXPECT_NE(csv.find("0002,データ2,失敗,,7,3,500000,0,\r\n"), std::string::npos) << csv;
    const std::vector<std::string> lines = BatchSummaryLines(outcomes);
    ASSERT_FALSE(lines.empty());
    // The summary's total reads written files over all outcomes, 2 of 5, and groups digits with
    // commas, which the CSV does not.
    EXPECT_NE(lines.back().find("計 (2 / 5 件作成)"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" 12 "), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("1,002,345 円"), std::string::npos) << lines.back();
}

TEST(DisplayWidth, WideAndNarrowCharacters) {
    EXPECT_EQ(DisplayWidth("abc"), 3);
    EXPECT_EQ(DisplayWidth("山田"), 4);
    // Half-width katakana take one column each; the next line is five narrow columns for "0001 "
    // plus seven wide characters at two columns each.
    EXPECT_EQ(DisplayWidth("ｶﾌｪ"), 3);
    EXPECT_EQ(DisplayWidth("0001 カフェ・ミサキ"), 5 + 14);
}

// A file written with findings is one to look at (注意) and one of the
// written files: its figures and its count go into the totals, its file
// into the report; a notice without a file adds nothing.
TEST(BatchReport, AFileWrittenWithFindingsIsCountedAsWrittenAndShownAs注意) {
    const auto outcome = [](std::int32_t rec, DataSetResult result, bool figures,
                            std::int64_t assets, int items, std::int64_t expense,
                            std::int64_t findings, std::string reason) {
        DataSetOutcome o;
        o.rec = rec;
        o.name = "店" + std::to_string(rec);
        o.result = result;
        o.reason = std::move(reason);
        o.file = "/out/" + std::to_string(rec) + ".xml";
        o.hasFigures = figures;
        o.assetCount = assets;
        o.itemCount = items;
        o.expenseTotal = expense;
        o.findingCount = findings;
        return o;
    };
    const std::vector<DataSetOutcome> outcomes = {
        outcome(1, DataSetResult::Written, true, 10, 9, 1234567, 0, ""),
        outcome(2, DataSetResult::WrittenWithFindings, true, 2000, 1999, 500, 1234,
                "会計データの金額に確認事項があります（1,234 件）。"),
        outcome(3, DataSetResult::Notice, false, 0, 0, 0, 0, "注意のため作成していません。"),
        outcome(4, DataSetResult::Refused, false, 0, 0, 0, 0, "拒否の理由。"),
    };
    // The totals add up the two written rows: 10+2000 = 2010, 9+1999 = 2008, 1234567+500 = 1235067
    // and 1234 findings. A reason holding a comma is quoted. Rows without figures leave the figure
    // and file columns empty in the CSV and show "-" in the summary. A Notice is shown as 注意, the
    // same as a file written with findings.
    EXPECT_EQ(BatchReportCsvText(outcomes),
              "番号,データ,結果,理由,資産数,項目数,必要経費算入額,確認事項,中間ファイル\r\n"
              "0001,店1,作成,,10,9,1234567,0,/out/1.xml\r\n"
              "0002,店2,注意,\"会計データの金額に確認事項があります（1,234 件）。\",2000,1999,500,"
              "1234,/out/2.xml\r\n"
              "0003,店3,注意,注意のため作成していません。,,,,,\r\n"
              "0004,店4,拒否,拒否の理由。,,,,,\r\n"
              "計,2件作成,,,2010,2008,1235067,1234,\r\n");

    // Every figure under its heading, the totals line's too (columns as a
    // terminal shows them: a Japanese character takes two).
    EXPECT_EQ(
        BatchSummaryLines(outcomes),
        (std::vector<std::string>{
            "【連動結果】",
            " データ             結果      資産数    項目数    必要経費算入額  確認事項  理由",
            " 0001 店1           作成          10         9      1,234,567 円         0",
            " 0002 店2           注意       2,000     1,999            500 円     1,234  "
            "会計データの金額に確認事項があります（1,234 件）。",
            " 0003 店3           注意           -         -                 -         -  "
            "注意のため作成していません。",
            " 0004 店4           拒否           -         -                 -         -  "
            "拒否の理由。",
            " 計 (2 / 4 件作成)             2,010     2,008      1,235,067 円     1,234",
        }));
}

} // namespace
} // namespace verda
