#include "platform/sjis.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace verda {
namespace {

struct DifferingChar {
    const char* sjis;
    const char* cp932;    // what decoding gives
    const char* jisStyle; // accepted on encoding, same bytes
};

// The characters where code page 932 and the JIS mapping disagree.
const DifferingChar kDiffering[] = {
    {"\x81\x60", "\uFF5E", "\u301C"}, // wave dash
    {"\x81\x61", "\u2225", "\u2016"}, // double vertical line
    {"\x81\x7C", "\uFF0D", "\u2212"}, // minus
    {"\x81\x91", "\uFFE0", "\u00A2"}, // cent
    {"\x81\x92", "\uFFE1", "\u00A3"}, // pound
    {"\x81\xCA", "\uFFE2", "\u00AC"}, // not
    {"\x81\x5C", "\u2015", "\u2014"}, // dash
};

TEST(SjisTest, DifferingCharactersDecodeToCodePage932AndBothFormsEncodeToTheSameBytes) {
    for (const auto& c : kDiffering) {
        SCOPED_TRACE(c.cp932);
        EXPECT_EQ(SjisToUtf8(c.sjis), c.cp932);
        EXPECT_EQ(Utf8ToSjis(c.cp932), c.sjis);
        EXPECT_EQ(Utf8ToSjis(c.jisStyle), c.sjis);
        EXPECT_EQ(Utf8ToSjis(SjisToUtf8(c.sjis)), c.sjis);
    }
}

TEST(SjisTest, OrdinaryTextRoundTrips) {
    const std::string utf8 = "ｶﾌﾞｼｷｶﾞｲｼｬ 株式会社ヴェルダ\\~ ①Ⅰ㈱髙﨑";
    const std::string sjis = Utf8ToSjis(utf8);
    EXPECT_EQ(sjis.substr(0, 6), "\xB6\xCC\xDE\xBC\xB7\xB6");
    EXPECT_EQ(SjisToUtf8(sjis), utf8);
    EXPECT_EQ(SjisByteLength(utf8), sjis.size());
}

TEST(SjisTest, EveryDecodableDoubleByteCodeComesBackAsTheSameBytesExceptTheNecSelectedIbmCopies) {
    int checked = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
            std::string utf8;
            try {
                utf8 = SjisToUtf8(bytes);
            } catch (const SjisError&) {
                continue;
            }
            ++checked;
            const std::string back = Utf8ToSjis(utf8);
            if (lead == 0xED || lead == 0xEE || lead == 0xFA || lead == 0xFB || lead == 0xFC ||
                lead == 0x87) {
                // Codes held twice come back as the one code Windows writes.
                EXPECT_EQ(SjisToUtf8(back), utf8);
                continue;
            }
            EXPECT_EQ(back, bytes) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_GT(checked, 7000);
}

TEST(SjisTest, DuplicatedCodesEncodeLikeWindows) {
    EXPECT_EQ(Utf8ToSjis(SjisToUtf8("\xED\x40")), "\xFA\x5C"); // NEC-selected IBM kanji
    EXPECT_EQ(Utf8ToSjis(SjisToUtf8("\xEE\xE0")), "\xFB\xFC"); // one of lead byte 0xEE
    EXPECT_EQ(Utf8ToSjis(SjisToUtf8("\xEE\xEF")), "\xFA\x40"); // small roman one
    EXPECT_EQ(Utf8ToSjis(SjisToUtf8("\xFA\x54")), "\x81\xCA"); // not sign
    EXPECT_EQ(Utf8ToSjis(SjisToUtf8("\xFA\x4A")), "\x87\x54"); // roman one
    EXPECT_EQ(Utf8ToSjis(SjisToUtf8("\x87\x90")), "\x81\xE0"); // approximately equal
}

TEST(SjisTest, UserDefinedAreaMapsToPrivateUse) {
    EXPECT_EQ(SjisToUtf8("\xF0\x40"), "\uE000");
    EXPECT_EQ(Utf8ToSjis("\uE000"), "\xF0\x40");
    EXPECT_EQ(Utf8ToSjis(SjisToUtf8("\xF9\xFC")), "\xF9\xFC");
}

TEST(SjisTest, InvalidShiftJisThrowsOrBecomesReplacementCharacters) {
    struct Case {
        std::string sjis;
        std::string lenient;
    };
    const Case cases[] = {
        {"\x82", "\uFFFD"}, // lead byte at the end
        {"A\x82"
         "A",
         "A\uFFFD"
         "A"},                   // lead byte before ASCII keeps the ASCII
        {"\x82\xFD", "\uFFFD"},  // trail byte out of range
        {"\x85\x40", "\uFFFD@"}, // unassigned code, ASCII trail kept
        {"\x85\x80", "\uFFFD"},  // unassigned code
        {"\x80", "\uFFFD"},      // bytes that start nothing
        {"\xA0", "\uFFFD"},
        {"\xFD\xFE\xFF", "\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lenient);
        EXPECT_THROW(SjisToUtf8(c.sjis), SjisError);
        EXPECT_EQ(SjisToUtf8Lenient(c.sjis), c.lenient);
    }
}

TEST(SjisTest, EncodingRefusesInvalidUtf8AndCharactersWithoutShiftJisForm) {
    const std::string cases[] = {
        "\xC3",             // cut sequence
        "\xC0\x80",         // overlong
        "\xED\xA0\x80",     // surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xFF",
        "\u00E9",     // e acute
        "\U0001F600", // emoji
        "\u00A5",     // yen sign: code page 932 has none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_THROW(Utf8ToSjis(c), SjisError);
        EXPECT_THROW(SjisByteLength(c), SjisError);
    }
    EXPECT_FALSE(IsSjisEncodable(U'\u00E9'));
    EXPECT_FALSE(IsSjisEncodable(U'\U0001F600'));
    EXPECT_TRUE(IsSjisEncodable(U'\u301C'));
    EXPECT_TRUE(IsSjisEncodable(U'\uFF76'));
    EXPECT_TRUE(IsSjisEncodable(U'\0'));
}

TEST(SjisTest, CutNeverKeepsHalfADoubleByteCharacter) {
    struct Case {
        const char* text;
        std::size_t maxBytes;
        const char* expected;
    };
    const Case cases[] = {
        {"株式会社", 3, "株"},
        {"株式会社", 4, "株式"},
        {"ab株式", 3, "ab"},
        {"ab株式", 4, "ab株"},
        {"ｱｲｳ", 2, "ｱｲ"},
        {"株", 1, ""},
        {"株式会社", 100, "株式会社"},
        {"", 5, ""},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.maxBytes));
        EXPECT_EQ(CutToSjisBytes(c.text, c.maxBytes), c.expected);
    }
}

TEST(SjisTest, FitToFiveBytesPadsOrCuts) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"0.250", "0.250"},  {"0.2", "0.2  "},    {"", "     "},
        {"0.0667", "0.066"}, {"ab株式", "ab株 "}, {"abc株", "abc株"},
        {"abcd株", "abcd "}, {"株式会", "株式 "}, {"ｱｲｳｴｵｶ", "ｱｲｳｴｵ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string result = FitToFiveBytes(c.text);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(SjisByteLength(result), 5u);
    }
}

TEST(SjisTest, TrimBlanksRemovesHalfAndFullWidthBlanksAtBothEnds) {
    EXPECT_EQ(TrimBlanks("  \u3000株式 会社\u3000 "), "株式 会社");
    EXPECT_EQ(TrimBlanks("\u3000\u3000"), "");
    EXPECT_EQ(TrimBlanks("\tA\t"), "\tA\t");
    EXPECT_EQ(TrimBlanks(""), "");
}

// Which characters a path may hold in the accounting system's databases
// (SJIS_0208) and which come back from any Shift-JIS file as themselves.
TEST(SjisTest, CharactersOfJisX0208AndCharactersThatComeBack) {
    struct Case {
        char32_t c;
        bool sjis0208;
        bool roundTrip;
    };
    const Case cases[] = {
        {U'a', true, true},
        {U' ', true, true},
        {U'\\', true, true},
        {U'\uFF71', true, true}, // half-width katakana
        {U'\u3000', true, true}, // ideographic space
        {U'経', true, true},
        {U'熙', true, true},       // the last kanji of JIS X 0208 (0xEAA4)
        {U'\uFF5E', true, true},   // ～, JIS X 0208's wave dash as code page 932 reads it
        {U'\uFF0D', true, true},   // －
        {U'\u2225', true, true},   // ∥
        {U'\uFFE2', true, true},   // ￢
        {U'\uFFE0', true, true},   // ￠
        {U'\uFFE1', true, true},   // ￡
        {U'\u2015', true, true},   // ―
        {U'\uFF3C', true, true},   // ＼
        {U'\u2235', true, true},   // ∵, also in NEC row 13: written with its JIS code
        {U'\u2460', false, true},  // ①, NEC row 13
        {U'\u3231', false, true},  // ㈱
        {U'\u2116', false, true},  // №
        {U'\u2160', false, true},  // Ⅰ
        {U'\u2170', false, true},  // ⅰ, IBM extension
        {U'\u9AD9', false, true},  // 髙
        {U'\uFA11', false, true},  // 﨑
        {U'\uE000', false, true},  // user-defined area
        {U'\u301C', false, false}, // 〜, written as ～
        {U'\u2016', false, false},
        {U'\u2212', false, false},
        {U'\u00A2', false, false},
        {U'\u00A3', false, false},
        {U'\u00AC', false, false},
        {U'\u2014', false, false},
        {U'\u00A6', false, false},
        {U'\u00E9', false, false},     // é: no Shift-JIS form
        {U'\U00020BB7', false, false}, // 𠮷
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(IsSjis0208Character(c.c), c.sjis0208);
        EXPECT_EQ(IsSjisRoundTrip(c.c), c.roundTrip);
    }
}

TEST(SjisTest, FirstCharacterAPathCannotKeep) {
    EXPECT_EQ(FirstCharacterOutsideSjis0208("/srv/経理 2024～2025/ﾃﾞｰﾀ\u30001"), std::nullopt);
    EXPECT_EQ(FirstCharacterOutsideSjis0208("/srv/経理\u301C/髙橋①"), U'\u301C');
    EXPECT_EQ(FirstCharacterOutsideSjis0208("/srv/経理/髙橋①"), U'\u9AD9');
    EXPECT_EQ(FirstCharacterOutsideSjis0208("/srv/\xFF/髙"), U'\uFFFD');
    EXPECT_EQ(FirstCharacterWithoutSjisRoundTrip("/srv/経理/髙橋①"), std::nullopt);
    EXPECT_EQ(FirstCharacterWithoutSjisRoundTrip("/srv/髙橋 2024\u301C2025"), U'\u301C');
    EXPECT_EQ(FirstCharacterWithoutSjisRoundTrip("/home/José"), U'\u00E9');
}

} // namespace
} // namespace verda
