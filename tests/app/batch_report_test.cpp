#include "cli/batch_report.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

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
    EXPECT_EQ((stem.size() - 5) % 3, 0u) << "whole characters only";
}

TEST(DisplayWidth, WideAndNarrowCharacters) {
    EXPECT_EQ(DisplayWidth("abc"), 3);
    EXPECT_EQ(DisplayWidth("山田"), 4);
    EXPECT_EQ(DisplayWidth("ｶﾌｪ"), 3);
    EXPECT_EQ(DisplayWidth("0001 カフェ・ミサキ"), 5 + 14);
}

} // namespace
} // namespace verda
