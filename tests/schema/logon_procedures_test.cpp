/*
 * Checks the sign-on and server file procedures of a freshly created system database, driving each
 * through SQL as the accounting program does. SetUp creates the database, attaches to it and
 * inserts two operators of one group. The helpers open a statement on the shared read-committed
 * transaction under a TransactionGuard and commit before returning, so each call sees what the
 * previous call wrote. The last test compares, code by code, how the engine's CP943C and SJIS_0208
 * character sets read double-byte codes with the program's own conversion functions.
 */
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "platform/sjis.h"
#include "schema/accounting_schema.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace verda {
namespace {

const ConnectParams kParams{"SYSDBA", "masterkey"};
// Group number for both inserted operators and for every sign-on call; the sign-on list keys its
// rows by this group times 10000 plus the operator number.
constexpr int kGroup = 10000;

class LogonProceduresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The database must exist before attaching, and the attachment must exist before the guard
        // starts tr_, which was built on db_.
        CreateSystemDatabase(path_, kParams);
        db_.attach(path_, kParams);
        TransactionGuard guard(tr_);
        Statement insert(tr_, "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, PASWORD, JOBLEVEL) "
                              "VALUES (:GROUPID, :OPCODE, :OPNAME, :PASWORD, :JOBLEVEL)");
        insert.setInt("GROUPID", kGroup);
        insert.setInt("OPCODE", 10);
        insert.setText("OPNAME", "経理担当");
        insert.setText("PASWORD", "secret");
        insert.setInt("JOBLEVEL", 9);
        insert.execute();
        // The second operator rebinds only OPCODE, PASWORD and JOBLEVEL and keeps the GROUPID and
        // OPNAME bound for the first row, giving operator 11 an empty password and level 1 beside
        // operator 10 with level 9.
        insert.setInt("OPCODE", 11);
        insert.setText("PASWORD", "");
        insert.setInt("JOBLEVEL", 1);
        insert.execute();
        guard.commit();
    }

    // One row of LOGONUSERTEST: NUM is the outcome code, and LOGINCODE and JOBLEVEL stay 0
    // whenever the sign-on is refused.
    struct Result {
        int num;
        int loginCode;
        int jobLevel;
    };

    // The sign-on call as the sign-on dialog makes it.
    Result logon(const std::string& pc, int code, const std::string& password) {
        // Each call commits, so a successful sign-on leaves its row in LOGONUSERLIST for the
        // following calls and for signedOn().
        TransactionGuard guard(tr_);
        Statement st(tr_, "SELECT NUM,LOGINCODE,JOBLEVEL FROM "
                          "LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
        st.setText("PCNAME", pc);
        st.setInt("GROUPID", kGroup);
        st.setInt("OPCODE", code);
        st.setInt("APPVERSION", 2);
        st.setText("PASWORD", password);
        st.open();
        // The procedure must return exactly one row; a missing or extra row fails the test, but
        // the values read are still returned.
        EXPECT_TRUE(st.fetch());
        Result r{st.getInt("NUM"), st.getInt("LOGINCODE"), st.getInt("JOBLEVEL")};
        EXPECT_FALSE(st.fetch());
        guard.commit();
        return r;
    }

    // Counts every signed-on row regardless of computer or group; execute() yields the single
    // COUNT row.
    int signedOn() {
        TransactionGuard guard(tr_);
        Statement st(tr_, "SELECT COUNT(*) AS N FROM LOGONUSERLIST");
        st.execute();
        int n = st.getInt("N");
        guard.commit();
        return n;
    }

    // Takes the full stored key (group × 10000 + operator), not the bare operator number; a key
    // with no row deletes nothing.
    void signOff(int operatorCode) {
        TransactionGuard guard(tr_);
        Statement st(tr_, "DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
        st.setInt("OPCODE", operatorCode);
        st.execute();
        guard.commit();
    }

    // Declaration order matters: path_ is built from folder_, and tr_ is built on db_, so these
    // members must stay in this order.
    test::TempFolder folder_;
    std::string path_ = (folder_ / "ztaccdef.fdb").string();
    Attachment db_;
    Transaction tr_{db_, TransactionKind::ReadCommitted};
};

TEST_F(LogonProceduresTest, RefusesWrongCodeOrPasswordAndSignsOnOnce) {
    struct Step {
        const char* what;
        const char* pc;
        int code;
        const char* password;
        int num;
        int loginCode;
        int jobLevel;
        int signedOn;
    };
    // The steps run in order against one database, so each expectation depends on those before it:
    // "Secret" differs from "secret" only in case and is refused; the third step puts operator 10
    // on PC1; PC2 then gets -3; a repeat from PC1 returns 1 and adds no row; operator 11 with its
    // empty password makes the count 2; an empty password is refused for operator 10, whose
    // password is set.
    const Step steps[] = {
        {"wrong password", "PC1", 10, "Secret", -1, 0, 0, 0},
        {"unknown code", "PC1", 12, "secret", -1, 0, 0, 0},
        {"signed on", "PC1", 10, "secret", 0, 10, 9, 1},
        {"already on at another computer", "PC2", 10, "secret", -3, 0, 0, 1},
        {"again from the same computer", "PC1", 10, "secret", 1, 10, 9, 1},
        {"empty password", "PC2", 11, "", 0, 11, 1, 2},
        {"empty password refused when set", "PC2", 10, "", -1, 0, 0, 2},
    };
    for (const Step& s : steps) {
        // Labels any failure with the step's description, because one loop checks all seven steps.
        SCOPED_TRACE(s.what);
        Result r = logon(s.pc, s.code, s.password);
        EXPECT_EQ(r.num, s.num);
        EXPECT_EQ(r.loginCode, s.loginCode);
        EXPECT_EQ(r.jobLevel, s.jobLevel);
        EXPECT_EQ(signedOn(), s.signedOn);
    }

    // The record is kept under group number x 10000 + operator number, which
    // the program deletes when it ends; then another computer may sign on.
    signOff(kGroup * 10000 + 10);
    EXPECT_EQ(signedOn(), 1);
    EXPECT_EQ(logon("PC2", 10, "secret").num, 0);
}

TEST_F(LogonProceduresTest, ServerFileOperationsAnswerFileExistenceOfDatabases) {
    std::string data = (folder_ / "ztfileman.fdb").string();
    CreateFileManagerDatabase(data, kParams);
    // A folder named with characters that code page 932 and the connection's
    // SJIS_0208 read differently (～ ＼ ∥ －) or that only code page 932 has
    // (① 髙 﨑).
    const std::filesystem::path named = folder_ / "経理 2024～2025＼∥－ ①髙﨑";
    std::filesystem::create_directories(named);
    const std::string japanese = (named / "ztfileman.fdb").string();
    CreateFileManagerDatabase(japanese, kParams);

    struct Case {
        const char* sql;
        std::string mode;
        std::string path1;
        int wbool;
    };
    // FEXIST is tried in mixed case and in upper case, on existing and missing files in both the
    // plain and the Japanese folder, and with an empty path, which must answer 0.
    const Case cases[] = {
        {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)", "FExist", data, 1},
        {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)", "FEXIST",
         (folder_ / "missing.fdb").string(), 0},
        {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)", "FEXIST", japanese, 1},
        {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)", "FEXIST",
         (named / "missing.fdb").string(), 0},
        {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)", "FEXIST", "", 0},
        {"SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)", "FCOPY", data, 0},
        {"SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)", "DEXIST", folder_.path().string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.path1);
        TransactionGuard guard(tr_);
        Statement st(tr_, c.sql);
        st.setText("MODE", c.mode);
        st.setText("FILEPATH1", c.path1);
        // DIRECTORYTEST takes no FILEPATH2, so the second path is bound only where the statement
        // has that parameter.
        if (st.hasParam("FILEPATH2")) {
            st.setText("FILEPATH2", (folder_ / "copy.fdb").string());
        }
        st.execute();
        // ASSERT stops this case when no row comes back, so WBOOL is never read from an empty
        // result.
        ASSERT_TRUE(st.hasRow());
        EXPECT_EQ(st.getInt("WBOOL"), c.wbool);
        guard.commit();
    }
}

// FILEOPERATION reads its paths with the engine's CP943C: that must read
// every double-byte code as the program's code page 932 table does, or a
// path would name another file. And the characters the program takes for
// JIS X 0208 (IsSjis0208Character) must be exactly those whose codes the
// databases' SJIS_0208 reads.
TEST_F(LogonProceduresTest, TheEngineReadsCodePage932AndSjis0208AsTheProgramSays) {
    TransactionGuard guard(tr_);
    // The block walks every lead byte 129..252 and trail byte 64..252, casts the two bytes to each
    // character set and then to UTF8, and returns NULL in place of either text when its cast
    // raises an error, so one unreadable code cannot end the loop.
    Statement st(tr_,
                 "EXECUTE BLOCK RETURNS (CODE INTEGER, CP932 VARCHAR(8) CHARACTER SET OCTETS, "
                 "JIS VARCHAR(8) CHARACTER SET OCTETS) "
                 "AS DECLARE L INTEGER = 129; DECLARE T INTEGER; "
                 "DECLARE B VARCHAR(2) CHARACTER SET OCTETS; BEGIN "
                 "WHILE (L <= 252) DO BEGIN T = 64; WHILE (T <= 252) DO BEGIN "
                 "CODE = L * 256 + T; "
                 "B = CAST(ASCII_CHAR(L) || ASCII_CHAR(T) AS VARCHAR(2) CHARACTER SET OCTETS); "
                 "BEGIN CP932 = CAST(CAST(B AS VARCHAR(2) CHARACTER SET CP943C) "
                 "AS VARCHAR(2) CHARACTER SET UTF8); "
                 "WHEN ANY DO CP932 = NULL; END "
                 "BEGIN JIS = CAST(CAST(B AS VARCHAR(2) CHARACTER SET SJIS_0208) "
                 "AS VARCHAR(2) CHARACTER SET UTF8); "
                 "WHEN ANY DO JIS = NULL; END "
                 "SUSPEND; T = T + 1; END L = L + 1; END END");
    st.open();
    std::map<int, std::string> cp932;
    std::map<int, std::string> jis;
    while (st.fetch()) {
        const int code = st.getInt("CODE");
        if (!st.isNull("CP932")) {
            cp932[code] = st.getText("CP932");
        }
        // SJIS_0208 may return the replacement character U+FFFD instead of failing, and that
        // counts as not read, so such codes are left out of jis.
        if (!st.isNull("JIS") && st.getText("JIS") != "\uFFFD") {
            jis[code] = st.getText("JIS");
        }
    }
    guard.commit();
    int compared = 0;
    // The two loops walk only the Shift_JIS byte ranges: lead bytes 0x81..0x9F then 0xE0..0xFC,
    // and trail bytes 0x40..0x7E then 0x80..0xFC, skipping 0x7F.
    for (int lead = 0x81; lead <= 0xFC; lead = lead == 0x9F ? 0xE0 : lead + 1) {
        for (int trail = 0x40; trail <= 0xFC; trail = trail == 0x7E ? 0x80 : trail + 1) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::string program;
            try {
                program = SjisToUtf8(bytes);
            } catch (const SjisError&) {
                continue; // the program never sends this code
            }
            const int code = lead * 256 + trail;
            SCOPED_TRACE(code);
            // Every code the program can convert must have been read by CP943C, and ASSERT stops
            // at the first code that was not, before the map lookup would add an empty entry.
            ASSERT_TRUE(cp932.count(code) == 1);
            EXPECT_EQ(cp932[code], program);
            // Only codes that the program writes back unchanged are checked against SJIS_0208; a
            // character reachable through several codes is judged by its own code alone.
            if (Utf8ToSjis(program) == bytes) {
                // The code the program writes for the character.
                EXPECT_EQ(FirstCharacterOutsideSjis0208(program) == std::nullopt,
                          jis.count(code) == 1);
            }
            ++compared;
        }
    }
    // Every code of JIS X 0208, the NEC and IBM extensions and the
    // user-defined area was compared.
    EXPECT_GT(compared, 7000 + 1880);
}

} // namespace
} // namespace verda
