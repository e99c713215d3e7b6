/*
 * Tests LoadAppInfo, which reads AppInfo.ini beside the program into an ApplicationInfo and
 * reports Read, NoOem, Missing or Unreadable. It also tests ApplyAppInfo, which turns that record
 * into framework settings and OEM colours, and FormatDataFileName's printf-like placeholder. The
 * fixture writes the file in a temporary folder. A sentinel record shows whether a failed load
 * leaves the caller's record alone or resets it.
 */
#include "app/app_info.h"
#include "platform/sjis.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verda {
namespace {

class AppInfoTest : public ::testing::Test {
protected:
    // The program file itself need not exist; only its folder decides where AppInfo.ini is looked
    // for.
    std::string programPath() const { return (folder_ / "verda-rendo").string(); }
    void writeAppInfo(const std::string& utf8) {
        // Test texts are written in UTF-8 and converted to Shift JIS before they reach the file.
        test::WriteBytes(folder_ / "AppInfo.ini", Utf8ToSjis(utf8));
    }
    // Two fields differ from their defaults, so a comparison tells a record left alone from one
    // reset to defaults.
    ApplicationInfo sentinel() const {
        ApplicationInfo r;
        r.oem = "untouched";
        r.zaimuDataListCnt = 7;
        return r;
    }

    test::TempFolder folder_;
};

TEST_F(AppInfoTest, ReadsEveryKeyIntoItsField) {
    // Every section and key is given, with CRLF line ends.
    writeAppInfo("[Application]\r\nOEM=Korvan\r\nSince=2001\r\nRegKey=SOFTWARE\\Maker\r\n"
                 "Ulm=u\r\nUlmAlias=ua\r\nVerMajorDiff=1\r\nVerMinorDiff=2\r\nVerRevDiff=3\r\n"
                 "VerTest=vt\r\nWebTenkeiServer=web.example\r\n"
                 "[Company]\r\nName=株式会社メーカー\r\nZipCode=100-0001\r\nAddr=東京都\r\n"
                 "TEL=03\r\nFAX=04\r\nMail=m@example\r\nURL=https://example\r\n"
                 "[Zaimu]\r\nAppName=KorvanZaimu\r\nAppTitle=Korvan財務\r\nAppTitle_CL=cl\r\n"
                 "RegKey=KorvanZaimu\r\nHomeDir=Korvan\r\nShareDir=KvShare\r\n"
                 "ServerDir=KvServer\r\nServerTempDir=KvTemp\r\nDataDefFile=ZSYS.FDB\r\n"
                 "DataFile=ZACC.FDB\r\nDataBackupFile=ZACC.FBK\r\nDataInitFile=ZINIT%.2d.FDB\r\n"
                 "DataIniFile=ztacc.ini\r\nDataListCnt=300\r\n"
                 "[EChobo]\r\nAppTitle=ec\r\nDataDir=EChobo\r\nWriteDirFmt=wf\r\n"
                 "[Tenkei]\r\nAppTitle=tk\r\nRegKey=tr\r\nHomeDir=Tenkei\r\n"
                 "[Suitocho]\r\nAppTitle=st\r\nRegKey=sr\r\nDataDir=Suito\r\n"
                 "DataBackupFile=S.FBK\r\n"
                 "[Menu]\r\nDataCon=d\r\nDataCon01=d1\r\nDataCon02=d2\r\nDataCon03=d3\r\n"
                 "DataConUlm01=u1\r\nDataConUlm02=u2\r\n");
    ApplicationInfo r;
    ASSERT_EQ(LoadAppInfo(programPath(), r), AppInfoResult::Read);
    // Because the whole record is compared at once, a key read into the wrong field fails the
    // test.
    ApplicationInfo e;
    e.oem = "Korvan", e.since = "2001", e.regKey = "SOFTWARE\\Maker", e.ulm = "u";
    e.ulmAlias = "ua", e.verMajorDiff = 1, e.verMinorDiff = 2, e.verRevDiff = 3, e.verTest = "vt";
    e.companyName = "株式会社メーカー", e.companyZipCode = "100-0001", e.companyAddr = "東京都";
    e.companyTel = "03", e.companyFax = "04", e.companyMail = "m@example";
    e.companyUrl = "https://example";
    e.zaimuAppName = "KorvanZaimu", e.zaimuAppTitle = "Korvan財務", e.zaimuAppTitleCl = "cl";
    e.zaimuRegKey = "KorvanZaimu", e.zaimuHomeDir = "Korvan", e.zaimuShareDir = "KvShare";
    e.zaimuServerDir = "KvServer", e.zaimuServerTempDir = "KvTemp";
    e.zaimuDataDefFile = "ZSYS.FDB", e.zaimuDataFile = "ZACC.FDB";
    e.zaimuDataBackupFile = "ZACC.FBK", e.zaimuDataInitFile = "ZINIT%.2d.FDB";
    e.zaimuDataIniFile = "ztacc.ini", e.zaimuDataListCnt = 300;
    e.eChoboAppTitle = "ec", e.eChoboDataDir = "EChobo", e.eChoboWriteDirFmt = "wf";
    e.tenkeiAppTitle = "tk", e.tenkeiRegKey = "tr", e.tenkeiHomeDir = "Tenkei";
    e.suitochoAppTitle = "st", e.suitochoRegKey = "sr", e.suitochoDataDir = "Suito";
    e.suitochoDataBackupFile = "S.FBK";
    e.menuDataCon = "d", e.menuDataCon01 = "d1", e.menuDataCon02 = "d2", e.menuDataCon03 = "d3";
    e.menuDataConUlm01 = "u1", e.menuDataConUlm02 = "u2";
    e.webTenkeiServer = "web.example";
    EXPECT_EQ(r, e);
}

// DataListCnt falls back to 120 when it is absent, empty, not a number, or has trailing
// characters. Spaces around it are trimmed, so " 50 " gives 50, and a negative value is kept.
// VerMajorDiff "one" gives 0, and the missing Company section leaves the name empty.
TEST_F(AppInfoTest, AbsentAndMalformedIntegersTakeTheirFallbacks) {
    struct Case {
        const char* zaimu;
        std::int32_t dataListCnt;
    };
    const Case cases[] = {
        {"", 120},
        {"DataListCnt=\r\n", 120},
        {"DataListCnt=abc\r\n", 120},
        {"DataListCnt=12x\r\n", 120},
        {"DataListCnt= 50 \r\n", 50},
        {"DataListCnt=-3\r\n", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zaimu);
        // Every case rewrites the whole file with the same Application section and only the Zaimu
        // lines changed.
        writeAppInfo(std::string("[Application]\r\nOEM=X\r\nVerMajorDiff=one\r\n[Zaimu]\r\n") +
                     c.zaimu);
        ApplicationInfo r;
        ASSERT_EQ(LoadAppInfo(programPath(), r), AppInfoResult::Read);
        EXPECT_EQ(r.zaimuDataListCnt, c.dataListCnt);
        EXPECT_EQ(r.verMajorDiff, 0);
        EXPECT_EQ(r.companyName, "");
    }
}

// A missing, empty or blank OEM, or an empty file, gives NoOem and resets the record to defaults.
TEST_F(AppInfoTest, MissingOrEmptyOemGivesMinusOneAndBuiltInValues) {
    const char* files[] = {
        "[Zaimu]\r\nAppName=Korvan\r\n",
        "[Application]\r\nOEM=\r\nSince=2001\r\n",
        "[Application]\r\nOEM=   \r\n",
        "[Application]\r\nSince=2001\r\n",
        "",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        writeAppInfo(file);
        ApplicationInfo r = sentinel();
        EXPECT_EQ(LoadAppInfo(programPath(), r), AppInfoResult::NoOem);
        // The sentinel's values are gone, so the record was reset and not merely left alone.
        EXPECT_EQ(r, ApplicationInfo());
    }
}

TEST_F(AppInfoTest, MissingFileGivesZeroAndLeavesTheRecord) {
    ApplicationInfo r = sentinel();
    // Unlike NoOem, a missing file leaves the record exactly as it was passed in.
    EXPECT_EQ(LoadAppInfo(programPath(), r), AppInfoResult::Missing);
    EXPECT_EQ(r, sentinel());
    // The name is matched exactly.
    writeAppInfo("[Application]\r\nOEM=X\r\n");
    std::filesystem::rename(folder_ / "AppInfo.ini", folder_ / "appinfo.ini");
    EXPECT_EQ(LoadAppInfo(programPath(), r), AppInfoResult::Missing);
}

TEST_F(AppInfoTest, UnreadableFileGivesMinusTen) {
    // Mode 0 does not stop a process with effective user id 0, so the test would not see a read
    // failure.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    writeAppInfo("[Application]\r\nOEM=X\r\n");
    ::chmod((folder_ / "AppInfo.ini").c_str(), 0);
    ApplicationInfo r = sentinel();
    EXPECT_EQ(LoadAppInfo(programPath(), r), AppInfoResult::Unreadable);
    EXPECT_EQ(r, sentinel());
}

// Section and key names are written in lower case here and still match. The OEM value itself is
// compared with its case: only the first spelling sets flag 1 and its colour set, and other
// casings get the same colours as any other OEM.
TEST_F(AppInfoTest, OemFlagAndColours) {
    struct Case {
        const char* oem;
        std::uint8_t flag;
        ColorRef clientColor2, totalColor, activeColor;
    };
    const Case cases[] = {
        {"OstrelData", 1, 0xF2FFEE, 0xD6FFC8, 0x008000},
        {"ostreldata", 0, 0xE1F0FF, 0x8EC7FF, 0x246BFF},
        {"OSTRELDATA", 0, 0xE1F0FF, 0x8EC7FF, 0x246BFF},
        {"Korvan", 0, 0xE1F0FF, 0x8EC7FF, 0x246BFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oem);
        writeAppInfo(std::string("[application]\r\noem=") + c.oem + "\r\n");
        ApplicationInfo r;
        ASSERT_EQ(LoadAppInfo(programPath(), r), AppInfoResult::Read);
        const FrameworkSettings s = ApplyAppInfo(r);
        EXPECT_EQ(s.oemFlag, c.flag);
        EXPECT_EQ(s.clientColor2, c.clientColor2);
        EXPECT_EQ(s.totalColor, c.totalColor);
        EXPECT_EQ(s.activeColor, c.activeColor);
    }
}

// Fields are copied under their framework names. The init-file pattern is expanded once for each
// of 11, 21, 22, 23 and 31, so "ZINIT%d.FDB" gives ZINIT11.FDB through ZINIT31.FDB.
TEST(ApplyAppInfoTest, CopiesTheFrameworkValues) {
    ApplicationInfo r;
    r.companyName = "メーカー", r.companyUrl = "https://example", r.since = "2001";
    r.zaimuAppName = "KorvanZaimu", r.zaimuHomeDir = "Korvan", r.zaimuShareDir = "Share";
    r.zaimuServerDir = "Server", r.zaimuServerTempDir = "STemp", r.zaimuDataDefFile = "ZSYS.FDB";
    r.zaimuDataFile = "ZACC.FDB", r.zaimuDataBackupFile = "ZACC.FBK";
    r.zaimuDataIniFile = "ztacc.ini", r.zaimuDataInitFile = "ZINIT%d.FDB";
    r.eChoboDataDir = "EChobo", r.tenkeiHomeDir = "Tenkei", r.suitochoDataDir = "Suito";
    r.suitochoDataBackupFile = "S.FBK", r.zaimuDataListCnt = 300;
    const FrameworkSettings s = ApplyAppInfo(r);
    FrameworkSettings e;
    e.companyName = "メーカー", e.companyUrl = "https://example", e.since = "2001";
    e.zaimuAppName = "KorvanZaimu", e.homeDir = "Korvan", e.shareDir = "Share";
    e.serverDir = "Server", e.serverTempDir = "STemp", e.dataDefFile = "ZSYS.FDB";
    e.dataFile = "ZACC.FDB", e.dataBackupFile = "ZACC.FBK", e.dataIniFile = "ztacc.ini";
    e.initDataFile11 = "ZINIT11.FDB", e.initDataFile21 = "ZINIT21.FDB";
    e.initDataFile22 = "ZINIT22.FDB", e.initDataFile23 = "ZINIT23.FDB";
    e.initDataFile31 = "ZINIT31.FDB";
    e.eChoboDataDir = "EChobo", e.tenkeiHomeDir = "Tenkei", e.suitochoDataDir = "Suito";
    e.suitochoDataBackupFile = "S.FBK", e.dataListCnt = 300;
    EXPECT_EQ(s, e);
}

// The placeholder takes width, precision, left justification, an index form ("%0:d" prints 21
// plainly) and "%%" for a literal percent sign. A pattern without a placeholder comes back
// unchanged. A non-d conversion, a second placeholder or a trailing '%' gives an empty string.
// Precision pads after the sign, so -5 with "%.2d" gives "-05".
TEST(FormatDataFileNameTest, PrintfLikeIntegerPlaceholder) {
    struct Case {
        const char* pattern;
        std::int32_t value;
        const char* expected;
    };
    const Case cases[] = {
        {"ZINIT%d.FDB", 11, "ZINIT11.FDB"},
        {"ZINIT%.3d.FDB", 11, "ZINIT011.FDB"},
        {"Z%4d", 7, "Z   7"},
        {"Z%-4d|", 7, "Z7   |"},
        {"Z%0:d", 21, "Z21"},
        {"100%%_%d", 31, "100%_31"},
        {"NOPLACEHOLDER", 11, "NOPLACEHOLDER"},
        {"", 11, ""},
        {"%s.FDB", 11, ""},
        {"%d%d", 11, ""},
        {"trailing%", 11, ""},
        {"%.2d", -5, "-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDataFileName(c.pattern, c.value), c.expected);
    }
}

} // namespace
} // namespace verda
