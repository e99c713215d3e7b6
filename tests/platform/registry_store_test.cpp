/*
 * Tests the registry store backed by an INI file. Section names act as key paths, matched without
 * regard to case and with either separator, and the file is read as Shift-JIS. A store whose file
 * is missing or unreadable finds nothing. Writes reach the file at the default path only after
 * flush.
 */
#include "platform/registry_store.h"
#include "platform/sjis.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace verda {
namespace {

TEST(RegistryStoreTest, KeysSubkeysAndValues) {
    test::TempFolder folder;
    // The sections mix backslash and slash separators and differ in case. The bytes are encoded to
    // Shift-JIS, and the Japanese value is expected back as UTF-8.
    test::WriteBytes(folder / "reg.ini", Utf8ToSjis("[SOFTWARE\\Maker\\KorvanZaimu10]\r\n"
                                                    "Product=Korvan財務\r\n"
                                                    "Version=10.0.0\r\n"
                                                    "[software/maker/korvanzaimu09]\r\n"
                                                    "Version=9.1.2\r\n"
                                                    "[SOFTWARE\\Maker\\Other\\Deep]\r\n"
                                                    "x=1\r\n"
                                                    "[SOFTWARE\\Maker\\apple]\r\n"));
    const RegistryStore store(folder / "reg.ini");
    EXPECT_TRUE(store.error().empty());
    // A key exists when it is a whole-segment prefix of some section. Maker has no section of its
    // own but exists, while Mak does not.
    EXPECT_TRUE(store.keyExists("SOFTWARE\\Maker"));
    EXPECT_TRUE(store.keyExists("software\\maker\\other"));
    EXPECT_FALSE(store.keyExists("SOFTWARE\\Mak"));
    // Only direct children are listed, so Deep is absent. They are ordered without regard to case,
    // keep the case of their section, and a trailing separator in the query is accepted.
    EXPECT_EQ(store.subKeys("Software\\Maker\\"),
              (std::vector<std::string>{"apple", "korvanzaimu09", "KorvanZaimu10", "Other"}));
    EXPECT_TRUE(store.subKeys("SOFTWARE\\Nobody").empty());
    EXPECT_EQ(store.readString("SOFTWARE\\MAKER\\KORVANZAIMU10", "product"), "Korvan財務");
    EXPECT_EQ(store.readString("SOFTWARE\\Maker\\KorvanZaimu09", "Version"), "9.1.2");
    EXPECT_EQ(store.readString("SOFTWARE\\Maker\\KorvanZaimu09", "Product"), std::nullopt);
    // Values belong only to their own section: x lives under Other\Deep, not under an ancestor.
    EXPECT_EQ(store.readString("SOFTWARE\\Maker", "x"), std::nullopt);
}

TEST(RegistryStoreTest, MissingStoreIsEmptyAndWritesCreateIt) {
    test::TempFolder folder;
    // Points defaultPath at the temporary file, which the default constructor then opens.
    test::ScopedEnv env("VERDA_REGISTRY", (folder / "reg.ini").string());
    EXPECT_EQ(RegistryStore::defaultPath(), folder / "reg.ini");
    {
        RegistryStore store;
        EXPECT_FALSE(store.keyExists("SOFTWARE"));
        store.writeString("SOFTWARE\\Maker\\Z09", "Version", "9.0.0");
        // The second store reads the value back, which shows that flush created the file and wrote
        // it.
        store.flush();
    }
    EXPECT_EQ(RegistryStore().readString("software\\maker\\z09", "VERSION"), "9.0.0");
}

TEST(RegistryStoreTest, UnreadableStoreReadsAsEmpty) {
    test::TempFolder folder;
    // A folder stands at the store's path, so reading fails: error() is set and lookups find
    // nothing.
    std::filesystem::create_directory(folder / "reg.ini");
    const RegistryStore store(folder / "reg.ini");
    EXPECT_FALSE(store.error().empty());
    EXPECT_FALSE(store.keyExists("SOFTWARE"));
}

} // namespace
} // namespace verda
