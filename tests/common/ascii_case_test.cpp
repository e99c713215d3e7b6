#include "common/ascii_case.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(AsciiCaseTest, OnlyAsciiLettersChangeCase) {
    // Full-width letters and Japanese text keep their bytes.
    EXPECT_EQ(AsciiUpper("c:/acc/data/12 ａｂ 表示"), "C:/ACC/DATA/12 ａｂ 表示");
    EXPECT_EQ(AsciiLower("QELBAT ＡＢ 予"), "qelbat ＡＢ 予");
    // Shift-JIS 0x8361 and 0xAC: in UTF-8 no byte of them is an ASCII letter.
    EXPECT_EQ(AsciiUpper("ャｬ"), "ャｬ");
}

} // namespace
} // namespace verda
