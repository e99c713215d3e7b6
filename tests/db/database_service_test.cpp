/*
 * Builds a 4096-byte-page database holding 2000 rows of table T in a folder named by the test
 * parameter, then runs DatabaseService validation, backup and restore on it through a local
 * service target. Each service call hands its report lines to a callback, and the fixture's
 * validate helper collects them in order. DamageDataPage corrupts a copy of the file so that
 * validation has something to report. Every test relies on SetUp having created path_ first.
 */
#include "db/attachment.h"
#include "db/database_service.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace verda {
namespace {

// Overwrites the line index of the first data page (page type 5) in the
// second half of a database file with 4096-byte pages, so that its records
// point outside the page.
void DamageDataPage(const std::string& path) {
    // This must match the 4096 page size passed to Attachment::create in SetUp, or the scan would
    // step past page boundaries.
    constexpr std::streamoff kPageSize = 4096;
    auto size = static_cast<std::streamoff>(std::filesystem::file_size(path));
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Integer division rounds the start down to a page boundary at half the file. For example,
    // 40960 bytes gives 20480 / 4096 * 4096 = 20480, which is the sixth of ten pages.
    for (std::streamoff page = size / 2 / kPageSize * kPageSize; page < size; page += kPageSize) {
        f.seekg(page);
        char type = 0;
        // Only the first byte of each page is read, as its type.
        f.read(&type, 1);
        if (type != 5) {
            continue;
        }
        // Eight bytes at offset 24 of the page are overwritten, and the helper stops after the
        // first matching page.
        f.seekp(page + 24);
        f.write("\xDE\xAD\xBE\xEF\xDE\xAD\xBE\xEF", 8);
        return;
    }
    // FAIL returns from this helper only, so the calling test keeps running on an unchanged copy.
    FAIL() << "no data page found";
}

/// Runs in a folder of the name given (below a temporary folder): an empty
/// name for the temporary folder itself, and one as a Japanese office names
/// its folders.
class DatabaseServiceTest : public ::testing::TestWithParam<const char*> {
protected:
    // For the Japanese parameter the nested folders, one with a space and one with an ideographic
    // space, must exist before create; for the empty name this is the temporary folder itself and
    // nothing is made.
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        Attachment db;
        db.create(path_, params_, 4096);
        // The table is committed before the inserts so that they run in a second start of the same
        // Transaction object.
        Transaction tr(db, TransactionKind::ReadCommitted);
        tr.start();
        tr.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(200))");
        tr.commit();
        tr.start();
        Statement insert(tr, "INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)");
        // 2000 rows of over 150 bytes each fill many pages, so the second half of the file holds
        // data pages for DamageDataPage to find.
        for (int id = 1; id <= 2000; ++id) {
            insert.setInt("ID", id);
            insert.setText("NAME", "行" + std::to_string(id) + std::string(150, 'x'));
            insert.execute();
        }
        tr.commit();
    }

    // A new DatabaseService serves each call; with no report lines the result is empty.
    std::vector<std::string> validate(const std::string& path) {
        DatabaseService service(target_);
        std::vector<std::string> lines;
        service.validate(path, [&](const std::string& line) { lines.push_back(line); });
        return lines;
    }

    // The count comes through a new attachment, so it reflects what the named file holds on disk;
    // LASTNAME is selected but never read.
    int countRows(const std::string& path) {
        Attachment db;
        db.attach(path, params_);
        Transaction tr(db, TransactionKind::ReadCommitted);
        TransactionGuard guard(tr);
        Statement st(tr, "SELECT COUNT(*) AS N, MAX(NAME) AS LASTNAME FROM T");
        st.execute();
        int n = st.getInt("N");
        guard.commit();
        return n;
    }

    test::TempFolder temp_;
    // This relies on declaration order: temp_ is built first so its path exists here. An empty
    // parameter makes folder_ the temporary folder itself.
    std::filesystem::path folder_ = temp_.path() / GetParam();
    std::string path_ = (folder_ / "data.fdb").string();
    ConnectParams params_{"SYSDBA", "masterkey"};
    ServiceTarget target_{ServiceProtocol::Local, "", "SYSDBA", "masterkey"};
};

// Test names may hold only letters, digits and underscores, so the raw folder strings are mapped
// to Plain and Japanese by index.
INSTANTIATE_TEST_SUITE_P(Folders, DatabaseServiceTest,
                         ::testing::Values("", "経理 データ/事務所　共有"),
                         [](const auto& info) { return info.index == 0 ? "Plain" : "Japanese"; });

// A sound file may report lines, but each must be blank; no lines at all also passes.
TEST_P(DatabaseServiceTest, SoundFileValidatesWithoutFindings) {
    for (const std::string& line : validate(path_)) {
        EXPECT_EQ(line.find_first_not_of(" \t\r\n"), std::string::npos) << line;
    }
}

// The damage goes into a copy so that path_ stays sound for the other checks.
TEST_P(DatabaseServiceTest, DamagedCopyValidatesWithFindings) {
    std::string copy = (folder_ / "damaged.fdb").string();
    std::filesystem::copy_file(path_, copy);
    DamageDataPage(copy);
    std::vector<std::string> lines = validate(copy);
    bool nonBlank = false;
    for (const std::string& line : lines) {
        nonBlank = nonBlank || line.find_first_not_of(" \t\r\n") != std::string::npos;
    }
    EXPECT_TRUE(nonBlank);
    ASSERT_FALSE(lines.empty());
    // The first report line must name the validation errors.
    EXPECT_NE(lines[0].find("validation errors"), std::string::npos) << lines[0];
}

TEST_P(DatabaseServiceTest, BackupAndRestoreKeepTheRows) {
    std::string backup = (folder_ / "data.fb_").string();
    std::string restored = (folder_ / "restored.fdb").string();
    DatabaseService service(target_);
    std::vector<std::string> backupLines;
    service.backup(path_, backup, [&](const std::string& line) { backupLines.push_back(line); });
    EXPECT_TRUE(std::filesystem::exists(backup));
    EXPECT_FALSE(backupLines.empty());

    std::vector<std::string> restoreLines;
    service.restore(backup, restored,
                    [&](const std::string& line) { restoreLines.push_back(line); });
    EXPECT_FALSE(restoreLines.empty());
    EXPECT_EQ(countRows(restored), 2000);

    // Restoring over an existing file replaces it.
    service.restore(backup, path_, nullptr);
    // A null callback is accepted when no progress lines are wanted.
    EXPECT_EQ(countRows(path_), 2000);

    Attachment db;
    db.attach(restored, params_);
    Transaction tr(db, TransactionKind::ReadCommitted);
    TransactionGuard guard(tr);
    // The restored file is expected to have 16384-byte pages and 4096 page buffers, not the
    // 4096-byte pages SetUp created.
    Statement st(tr, "SELECT MON$PAGE_SIZE AS PS, MON$PAGE_BUFFERS AS PB FROM MON$DATABASE");
    st.execute();
    EXPECT_EQ(st.getInt("PS"), 16384);
    EXPECT_EQ(st.getInt("PB"), 4096);
}

// A missing source file makes each run throw DbError rather than report it through a callback.
TEST_P(DatabaseServiceTest, FailuresOfAServiceRunThrow) {
    DatabaseService service(target_);
    EXPECT_THROW(
        service.restore((folder_ / "missing.fb_").string(), (folder_ / "x.fdb").string(), nullptr),
        DbError);
    EXPECT_THROW(
        service.backup((folder_ / "missing.fdb").string(), (folder_ / "y.fb_").string(), nullptr),
        DbError);
}

} // namespace
} // namespace verda
