/*
 * Tests TextSplitter. It splits a line at a chosen delimiter by comma-text rules: a blank also
 * separates unquoted items, and blanks around items are dropped. Double quotes keep blanks and
 * delimiters inside an item, and a doubled quote stands for one quote character.
 */
#include "common/text_splitter.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

using Items = std::vector<std::string>;

TEST(TextSplitterTest, SplitsWithCommaTextRules) {
    struct Case {
        char delimiter;
        const char* text;
        Items items;
    };
    // Empty text yields one empty item, and a trailing delimiter yields a trailing empty item, but
    // trailing blanks do not.
    const Case cases[] = {
        {',', "", {""}},
        {',', "a,b,c", {"a", "b", "c"}},
        {',', "a,,c", {"a", "", "c"}},
        {',', "a,b,", {"a", "b", ""}},
        {',', "a b,c", {"a", "b", "c"}}, // a blank also separates
        {',', "  a , b ", {"a", "b"}},
        {',', "\"a b\",c", {"a b", "c"}}, // quoted items keep blanks
        {',', "\"a,\"\"b\"\"\",c", {"a,\"b\"", "c"}},
        {',', "123,456,0,c:\\tmp\\x.xml", {"123", "456", "0", "c:\\tmp\\x.xml"}},
        {'.', "9.1.2", {"9", "1", "2"}},
        {'.', "9.0.0.1", {"9", "0", "0", "1"}},
        {'.', "\"9\".1", {"9", "1"}},
    };
    // One splitter serves every case, so each split must replace the items of the one before.
    TextSplitter splitter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        splitter.setDelimiter(c.delimiter);
        splitter.split(c.text);
        EXPECT_EQ(splitter.items(), c.items);
    }
}

// item() answers an empty string for an index below zero or past the last item, and clear() leaves
// no items.
TEST(TextSplitterTest, ItemOutsideRangeIsEmpty) {
    TextSplitter splitter;
    splitter.split("x,y");
    EXPECT_EQ(splitter.item(1), "y");
    EXPECT_EQ(splitter.item(2), "");
    EXPECT_EQ(splitter.item(-1), "");
    splitter.clear();
    EXPECT_EQ(splitter.count(), 0);
}

} // namespace
} // namespace verda
