/*
 * Checks IniFile, which reads an INI file once on construction, answers case-insensitive lookups
 * from memory, and keeps writes pending until flush rewrites the file. Reading accepts any line
 * ending and a UTF-8 byte order mark. Files without the mark are read and written as Shift-JIS,
 * while text goes in and out as UTF-8. Writes change only the lines they touch and keep the file's
 * line ending, and texts that could break the syntax are refused before anything changes.
 * WriteBytes and ReadBytes handle raw bytes, so tests can compare exact file contents.
 */
#include "platform/ini_file.h"
#include "platform/sjis.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace verda {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

TEST(IniFileTest, ReadsWindowsStyleFilesWhateverTheirLineEnds) {
    // The same section in CRLF, LF, BOM-prefixed and CR-only form. The last body adds a key before
    // any section, a comment, a spaced section name, lines without a key or an equals sign, and a
    // duplicate key. It also has an unclosed header that is ignored, so APPNAME still belongs to
    // zaimu.
    const std::string bodies[] = {
        "[Zaimu]\r\nAppName=Korvan\r\n DataListCnt = 50 \r\n",
        "[Zaimu]\nAppName=Korvan\n DataListCnt = 50 \n",
        "\xEF\xBB\xBF[Zaimu]\r\nAppName=Korvan\r\nDataListCnt=50",
        "[Zaimu]\rAppName=Korvan\rDataListCnt=50\r",
        "orphan=1\n; comment\n\n[ zaimu ]\ngarbage line\n=novalue\n[broken\nAPPNAME=Korvan\n"
        "appname=second\nDataListCnt=50\n",
    };
    TempFolder folder;
    for (const auto& body : bodies) {
        SCOPED_TRACE(body);
        WriteBytes(folder / "a.ini", body);
        const IniFile ini(folder / "a.ini");
        // Section and key match in any case, and the spaces around "DataListCnt = 50" are trimmed.
        EXPECT_EQ(ini.readString("ZAIMU", "appname", "x"), "Korvan");
        EXPECT_EQ(ini.readInteger("Zaimu", "DataListCnt", 120), 50);
        EXPECT_EQ(ini.readString("Zaimu", "orphan", "none"), "none");
        EXPECT_TRUE(ini.sectionExists("zaimu"));
        EXPECT_FALSE(ini.sectionExists("Application"));
    }
}

TEST(IniFileTest, FirstSectionAndFirstKeyWin) {
    TempFolder folder;
    // [a] repeats [A] in another case, so lookups stop at the first [A]: other=5 in the later copy
    // is never seen, and sections() lists each name once, in file order.
    WriteBytes(folder / "a.ini", "[A]\nk=1\nK=2\n[B]\nk=3\n[a]\nk=4\nother=5\n");
    const IniFile ini(folder / "a.ini");
    EXPECT_EQ(ini.readString("a", "K"), "1");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ini.readString("a", "other", "absent"), "absent");
    // readSection lists k once because K is the same key, while readSectionValues gives every raw
    // line of the section.
    EXPECT_EQ(ini.readSection("A"), (std::vector<std::string>{"k"}));
    EXPECT_EQ(ini.readSectionValues("A"), (std::vector<std::string>{"k=1", "K=2"}));
}

TEST(IniFileTest, EmptyValueIsNotTheDefaultAndBadNumbersFallBack) {
    TempFolder folder;
    // 99999999999 does not fit in 32 bits, so readInteger gives the default for it, just as for an
    // empty or non-numeric value.
    WriteBytes(folder / "a.ini", "[S]\nempty=\nword=abc\nbig=99999999999\nneg=-7\n");
    const IniFile ini(folder / "a.ini");
    // A key that is present with an empty value returns "", not the default.
    EXPECT_EQ(ini.readString("S", "empty", "default"), "");
    EXPECT_EQ(ini.readString("S", "missing", "default"), "default");
    struct Case {
        const char* key;
        std::int32_t expected;
    };
    for (const Case c : {Case{"empty", 120}, Case{"word", 120}, Case{"big", 120}, Case{"neg", -7},
                         Case{"missing", 120}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger("S", c.key, 120), c.expected);
    }
}

TEST(IniFileTest, MissingAndEmptyFilesReadAsEmpty) {
    TempFolder folder;
    WriteBytes(folder / "empty.ini", "");
    // A missing file and an empty one both behave as a file with no sections.
    for (const char* name : {"missing.ini", "empty.ini"}) {
        SCOPED_TRACE(name);
        const IniFile ini(folder / name);
        EXPECT_FALSE(ini.sectionExists("S"));
        EXPECT_EQ(ini.readString("S", "k", "d"), "d");
        EXPECT_TRUE(ini.readSectionValues("S").empty());
    }
}

TEST(IniFileTest, UnreadablePathThrows) {
    TempFolder folder;
    // A directory with the file's name cannot be read as a file, so the constructor throws instead
    // of treating it as empty.
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_THROW(IniFile(folder / "dir.ini"), IniFileError);
}

TEST(IniFileTest, WriteKeepsEveryOtherLineAndItsOrder) {
    TempFolder folder;
    // The invalid Shift-JIS byte in the comment must survive the rewrite.
    const std::string original = "; head \x85\r\n"
                                 "[APPLICATION]\r\n"
                                 "TOP=0\r\n"
                                 "junk\r\n"
                                 "\r\n"
                                 "[LOCAL]\r\n"
                                 "hostname=old\r\n"
                                 "USER=ZALTO\r\n"
                                 "\r\n"
                                 "[SERVER]\r\n"
                                 "USER=ZALTO\r\n";
    WriteBytes(folder / "a.ini", original);
    // The file has no byte order mark, so the result stays in Shift-JIS with CRLF, and the stray
    // byte in the comment is passed through as is.
    IniFile ini(folder / "a.ini");
    // A new key goes after the last non-blank line of its section, so CONNECT=0 lands after junk
    // and before the blank line.
    ini.writeString("application", "CONNECT", "0");
    // An existing key keeps its own spelling and position; only its value changes.
    ini.writeString("LOCAL", "HOSTNAME", "pc1");
    // A section not yet in the file is appended at the end, using the file's line ending.
    ini.writeString("SBC", "USER", "ZALTO");
    ini.flush();
    EXPECT_EQ(ReadBytes(folder / "a.ini"), "; head \x85\r\n"
                                           "[APPLICATION]\r\n"
                                           "TOP=0\r\n"
                                           "junk\r\n"
                                           "CONNECT=0\r\n"
                                           "\r\n"
                                           "[LOCAL]\r\n"
                                           "hostname=pc1\r\n"
                                           "USER=ZALTO\r\n"
                                           "\r\n"
                                           "[SERVER]\r\n"
                                           "USER=ZALTO\r\n"
                                           "[SBC]\r\n"
                                           "USER=ZALTO\r\n");
}

TEST(IniFileTest, EraseSectionAndDeleteKey) {
    TempFolder folder;
    WriteBytes(folder / "a.ini", "[DATABASE]\nx=1\n[LOCAL]\na=1\nb=2\n[database]\ny=2\n");
    IniFile ini(folder / "a.ini");
    // Erasing removes every section whose name matches in any case, so both DATABASE and database
    // go.
    ini.eraseSection("Database");
    ini.deleteKey("local", "A");
    ini.flush();
    EXPECT_EQ(ReadBytes(folder / "a.ini"), "[LOCAL]\nb=2\n");
}

TEST(IniFileTest, ChangesReachTheDiskOnlyOnFlushAsShiftJis) {
    TempFolder folder;
    const auto path = folder / "new.ini";
    IniFile ini(path);
    // The text contains a wave dash, which is expected back as a fullwidth tilde after the round
    // trip through Shift-JIS.
    ini.writeString("KOMON", "NAME", "株式会社〜ヴェルダ");
    EXPECT_TRUE(ini.modified());
    // Nothing touches the disk before flush, not even creating the file.
    EXPECT_FALSE(std::filesystem::exists(path));
    ini.flush();
    EXPECT_FALSE(ini.modified());
    // A new file gets CRLF line endings.
    EXPECT_EQ(ReadBytes(path), "[KOMON]\r\nNAME=" + Utf8ToSjis("株式会社～ヴェルダ") + "\r\n");
    EXPECT_EQ(IniFile(path).readString("komon", "name"), "株式会社～ヴェルダ");
    // Only the file itself is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(IniFileTest, FlushKeepsPermissionsAndFailureLeavesChangesPending) {
    TempFolder folder;
    const auto path = folder / "a.ini";
    WriteBytes(path, "[S]\nk=1\n");
    ::chmod(path.c_str(), 0640);
    IniFile ini(path);
    ini.writeString("S", "k", "2");
    ini.flush();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    IniFile lost(folder / "no-such-folder" / "a.ini");
    lost.writeString("S", "k", "1");
    // Flush throws when the folder is missing, and modified stays true so the changes can still be
    // written later.
    EXPECT_THROW(lost.flush(), IniFileError);
    EXPECT_TRUE(lost.modified());
}

TEST(IniFileTest, UnsafeTextsAreRefused) {
    TempFolder folder;
    IniFile ini(folder / "a.ini");
    // A value with line breaks, a section with ']', a key with '=' and an empty section would each
    // break the file's syntax. A character with no Shift-JIS form throws SjisError instead.
    EXPECT_THROW(ini.writeString("S", "k", "a\r\nb=c"), IniFileError);
    EXPECT_THROW(ini.writeString("S]", "k", "v"), IniFileError);
    EXPECT_THROW(ini.writeString("S", "k=x", "v"), IniFileError);
    EXPECT_THROW(ini.writeString("", "k", "v"), IniFileError);
    EXPECT_THROW(ini.writeString("S", "k", "\u00E9"), SjisError);
    // No refused write leaves a change behind.
    EXPECT_FALSE(ini.modified());
}

TEST(IniFileTest, Utf8FileWithByteOrderMarkStaysUtf8) {
    TempFolder folder;
    WriteBytes(folder / "a.ini", "\xEF\xBB\xBF[S]\nname=株式\n");
    IniFile ini(folder / "a.ini");
    EXPECT_EQ(ini.readString("S", "name"), "株式");
    ini.writeString("S", "other", "会社");
    ini.flush();
    // A file with a byte order mark keeps the mark and its LF line endings, and new values are
    // stored in UTF-8.
    EXPECT_EQ(ReadBytes(folder / "a.ini"), "\xEF\xBB\xBF[S]\nname=株式\nother=会社\n");
}

TEST(IniFileTest, TrailBytesThatLookLikeAsciiAreNotSyntax) {
    // 0x5C, 0x5B, 0x5D and letters occur as trail bytes: ソ 835C, 表 955C, ゾ 835D, 院 8940.
    TempFolder folder;
    const std::string section = "表ゾ";
    // The section, key and value contain trail bytes equal to ASCII brackets, backslash or
    // letters. Each must be read as part of its two-byte character, so the ']' in the value ends
    // nothing.
    test::WriteBytes(folder / "a.ini", Utf8ToSjis("[" + section + "]\r\nソ院=表]\r\n"));
    IniFile ini(folder / "a.ini");
    EXPECT_EQ(ini.readString(section, "ソ院"), "表]");
    ini.writeString(section, "値", "ソ");
    ini.flush();
    EXPECT_EQ(IniFile(folder / "a.ini").readString(section, "値"), "ソ");
    EXPECT_EQ(SjisToUtf8(ReadBytes(folder / "a.ini")),
              "[" + section + "]\r\nソ院=表]\r\n値=ソ\r\n");
}

TEST(IniFileTest, OverlongLinesAreReadWhole) {
    TempFolder folder;
    // A one-mebibyte value, so a fixed-size line buffer would cut it short.
    const std::string value(1 << 20, 'x');
    WriteBytes(folder / "a.ini", "[S]\nlong=" + value + "\nnext=1\n");
    const IniFile ini(folder / "a.ini");
    EXPECT_EQ(ini.readString("S", "long"), value);
    EXPECT_EQ(ini.readString("S", "next"), "1");
}

} // namespace
} // namespace verda
