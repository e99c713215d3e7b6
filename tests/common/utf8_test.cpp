#include "common/utf8.h"

#include <gtest/gtest.h>
#include <string_view>

namespace verda {
namespace {

TEST(Utf8Test, WellFormedUtf8) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        bool wellFormed;
    } cases[] = {
        {""sv, true},
        {"/tmp/data/ztacc.fdb"sv, true},
        {"/srv/経理 データ/事務所　共有/ｹｲﾘ/髙①～"sv, true},
        {"\xF0\x9F\x98\x80"sv, true},      // U+1F600
        {"\xF4\x8F\xBF\xBF"sv, true},      // U+10FFFF
        {"\x8C\x6F\x97\x9D"sv, false},     // "経理" in Shift-JIS
        {"\xB1\xB2"sv, false},             // half-width katakana in Shift-JIS
        {"\xE3\x81"sv, false},             // cut sequence
        {"\xC0\xAF"sv, false},             // overlong "/"
        {"\xE0\x80\xAF"sv, false},         // overlong "/"
        {"\xED\xA0\x80"sv, false},         // surrogate U+D800
        {"\xF4\x90\x80\x80"sv, false},     // above U+10FFFF
        {"\xF8\x88\x80\x80\x80"sv, false}, // five-byte form
        {"abc\x80"sv, false},              // stray continuation byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(IsWellFormedUtf8(c.text), c.wellFormed);
    }
}

} // namespace
} // namespace verda
