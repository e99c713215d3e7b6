/*
 * Checks how FindProductSubkey picks a subkey name: the prefix is matched in any letter case and
 * anywhere in the name, the version must follow it as two digits, and when several names match,
 * the one latest in the list is returned.
 */
#include "export/installed_product.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(FindProductSubkeyTest, WalksFromTheLastSubkeyAndIgnoresLetterCase) {
    const std::vector<std::string> subkeys = {"KorvanZaimu08", "KorvanZaimu09", "Tools",
                                              "KORVANZAIMU09Pro", "Other"};
    EXPECT_EQ(FindProductSubkey(subkeys, "korvanzaimu", 9), "KORVANZAIMU09Pro");
    EXPECT_EQ(FindProductSubkey(subkeys, "KorvanZaimu", 8), "KorvanZaimu08");
    EXPECT_EQ(FindProductSubkey(subkeys, "KorvanZaimu", 10), std::nullopt);
    // The prefix may stand anywhere in the name; the version must follow it.
    EXPECT_EQ(FindProductSubkey({"XKorvanZaimu09"}, "KorvanZaimu", 9), "XKorvanZaimu09");
    EXPECT_EQ(FindProductSubkey({"KorvanZaimu9"}, "KorvanZaimu", 9), std::nullopt);
    EXPECT_EQ(FindProductSubkey({}, "KorvanZaimu", 9), std::nullopt);
}

} // namespace
} // namespace verda
