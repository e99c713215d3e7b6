/*
 * Opens and closes a folder's data set database while keeping its usage state, and reads the state
 * a folder is in. connect attaches the database and, when asked, marks the folder in use in its
 * state file; disconnect marks it closed and detaches. readState calls them as a pair: in
 * standalone operation it reads the state file, creating it first when only the database exists.
 * In the client/server kinds it reads the lock from the data list and, when there is no lock,
 * reads the facts from the data set itself. updateDataInformation writes a name and a lock value
 * into the ACCDEF1 row of the data set's database.
 */
#include "datasets/data_set_session.h"

#include "common/ascii_case.h"
#include "data/app_context.h"
#include "data/data_set_state_file.h"
#include "data/database_connections.h"
#include "data/database_maintenance.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "db/engine_codes.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/transaction_guard.h"
#include "platform/ini_file_error.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <exception>

namespace verda {

namespace {

/// The report of a state file that cannot be written: names the folder.
std::string StateFileFailureMessage(const std::string& folder) {
    return "データの状態ファイルを書き込めませんでした。\r"
           "データが使用中のまま残るため、フォルダの書き込み権限を確認して下さい。\r"
           "フォルダ: " +
           folder + "\r";
}

// A null date becomes an empty string, so an unset period start or end is kept blank rather than
// given as date text.
std::string DateText(Date date) {
    return date.isNull() ? std::string() : date.toSlashText();
}

} // namespace

DataSetSession::DataSetSession(AppContext& context, DatabaseConnections& connections,
                               DatabaseMaintenance& maintenance, DataSetStateFile& stateFile,
                               DbErrorReporter& reporter)
    : context_(context), connections_(connections), maintenance_(maintenance),
      stateFile_(stateFile), reporter_(reporter) {}

bool DataSetSession::connect(const std::string& host, const std::string& folder, bool markInUse) {
    // Any earlier attachment is dropped before the new one is tried.
    connections_.dataSetDatabase().detach();
    const std::string h = connections_.resolvedHost(host);
    const std::string f = connections_.resolvedFolder(folder);
    const char* message =
        "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または "
        "使用中の可能性がありますので接続パスを確認して下さい。";
    try {
        connections_.attachDataSet(h, f);
        if (markInUse) {
            DataSetStateFile& info = stateFile_;
            // The record starts cleared and is filled with the database facts and the file-only
            // facts before the status and operator are set, so the written file changes only those
            // three fields.
            DataSetState rec = DataSetStateFile::clear();
            // Facts that could not be read must not wipe those of the file.
            const bool factsRead = info.readDataSetFacts(f, rec);
            // A working copy fetched from the shared server stays marked so.
            DataSetStateFile::keepFileOnlyFacts(info.readFile(f), rec);
            rec.status = DataStatus::InUse;
            rec.opCode = context_.signedOnOperator.code;
            rec.operatorName = context_.signedOnOperator.name;
            // Only standalone operation has a state file to write; in the client/server kinds
            // connecting marks nothing.
            if (context_.connectionSettings.kind == ConnectionKind::Local) {
                info.writeFile(f, rec,
                               factsRead ? DataSetStateFile::Section::All
                                         : DataSetStateFile::Section::DataSts);
            }
        }
        return true;
    } catch (const IniFileError& e) {
        // The database is fine; its folder refuses the usage mark.
        connections_.dataSetDatabase().detach();
        reporter_.showErrorDetail(StateFileFailureMessage(f), e.what());
        return false;
    } catch (const DbError& e) {
        reporter_.reportDbError(e, error_log_tag::kDataSetConnect, message);
        // A missing or locked file is no sign of damage, and a server that
        // cannot be reached or does not answer validates nothing.
        if (e.statusCode() != engine_code::kIoError && !e.connectionLost() &&
            e.statusCode() != engine_code::kConnectionRejected) {
            maintenance_.runDataCheck(h, f, false, true);
        }
    } catch (const std::exception& e) {
        // Any other exception is only reported, and every failure path falls through to return
        // false.
        reporter_.showErrorDetail(message, e.what());
    }
    return false;
}

bool DataSetSession::disconnect(const std::string& folder, bool writeStatus) {
    const std::string f = connections_.resolvedFolder(folder);
    // Stays true when no status is to be written or the kind is not standalone; only a failed
    // state file write makes it false.
    bool statusWritten = true;
    if (writeStatus) {
        DataSetState rec = DataSetStateFile::clear();
        const bool factsRead = stateFile_.readDataSetFacts(f, rec);
        DataSetStateFile::keepFileOnlyFacts(stateFile_.readFile(f), rec);
        rec.status = DataStatus::Closed;
        if (context_.connectionSettings.kind == ConnectionKind::Local) {
            try {
                stateFile_.writeFile(f, rec,
                                     factsRead ? DataSetStateFile::Section::All
                                               : DataSetStateFile::Section::DataSts);
            } catch (const std::exception& e) {
                // The folder would stay marked in use for every later run:
                // the person is told, and closing goes on.
                reporter_.showErrorDetail(StateFileFailureMessage(f), e.what());
                statusWritten = false;
            }
        }
    }
    // Detaching happens after the status write, whether or not that write succeeded.
    connections_.dataSetDatabase().detach();
    return statusWritten;
}

DataSetState DataSetSession::readState(const std::string& folder) {
    DataSetState rec = DataSetStateFile::clear();
    // A blank folder returns the cleared record without touching the disk or the database.
    if (TrimBlanks(folder).empty()) {
        return rec;
    }
    const ConnectionSettings& s = context_.connectionSettings;
    if (s.kind == ConnectionKind::Local) {
        const bool database = FileExists(JoinPath(folder, connections_.dataSetFile()));
        const bool info = FileExists(stateFile_.iniPath(folder));
        // With neither the database nor its state file present, the cleared record stands for a
        // folder with no data set. A state file without a database is read as it is below.
        if (!database && !info) {
            return rec;
        }
        if (database && !info) {
            // Opening and closing the data set writes its state file.
            if (!connect(s.host, folder, true)) {
                rec.status = DataStatus::Unknown;
                return rec;
            }
            disconnect(folder, true);
        }
        return stateFile_.readFile(folder);
    }

    // The table is chosen by the shape of the path: a folder whose uppercased native path holds a
    // DATA folder between two separators is looked up in DATALIST, and any other folder in
    // DATALIST_EX.
    const std::string upper = AsciiUpper(ToNativePath(folder));
    const std::string marker = std::string(1, kPathSeparator) + "DATA" + kPathSeparator;
    const char* table = upper.find(marker) != std::string::npos ? "DATALIST" : "DATALIST_EX";
    // Empty when the lock could not be read; true when a lock row filled rec.
    const std::optional<bool> locked = ReportFailures(
        reporter_, error_log_tag::kLockState, "ロック情報の取得に失敗しました。",
        std::optional<bool>(), [&]() -> std::optional<bool> {
            if (!connections_.systemDatabase().connected()) {
                connections_.connectSystemDatabase();
            }
            Transaction& tr = connections_.systemTransaction();
            TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
            // The table name is one of two constants; every value is a parameter.
            Statement st(tr,
                         std::string("SELECT D.DATALOCK,O.OPCODE,O.OPNAME,"
                                     "D.ENTTEXT,D.DATACODE,D.DATATYPE,D.CODETYPE,D.SHOUGOU,"
                                     "D.NENDO,D.KISHU,D.KIMATU,D.TANTOU,D.UPDATE_LOCK,D.VER_TEXT "
                                     "FROM ") +
                             table +
                             " D LEFT JOIN OPERATOR O ON(D.GROUPID=O.GROUPID AND "
                             "D.DATALOCK=O.OPCODE) WHERE (D.DATALOCK<>0)AND"
                             "(UPPER(D.PASNAME)=:PASNAME)AND(D.GROUPID=:GROUPID)");
            st.setText("PASNAME", AsciiUpper(folder));
            st.setInt("GROUPID", s.groupNumber);
            st.open();
            if (st.fetch()) {
                rec.status = DataStatus::Locked;
                // The stored DATALOCK is a code within the group, and adding group * 10000 makes
                // the full operator code. For example, group 2 with DATALOCK 15 gives 20015, which
                // DataStateDetailLines reduces back to 15.
                rec.opCode = s.groupNumber * 10000 + st.getInt("DATALOCK");
                rec.operatorName = st.getText("OPNAME");
                rec.dataListName = st.getText("ENTTEXT");
                rec.code = st.getText("DATACODE");
                rec.dataType = st.getInt("DATATYPE");
                rec.codeType = st.getInt("CODETYPE");
                rec.tradeName = st.getText("SHOUGOU");
                rec.fiscalYear = st.getInt("NENDO");
                rec.periodStart = DateText(st.getDate("KISHU"));
                rec.periodEnd = DateText(st.getDate("KIMATU"));
                rec.personInCharge = st.getInt("TANTOU");
                rec.updateLock = st.getInt("UPDATE_LOCK");
                rec.version2 = st.getText("VER_TEXT");
                st.close();
                guard.commit();
                // A row with no data list name shows the trade name instead.
                if (rec.dataListName.empty()) {
                    rec.dataListName = rec.tradeName;
                }
                return true;
            }
            st.close();
            guard.commit();
            return false;
        });
    if (!locked) {
        // A fresh cleared record is returned rather than rec, which a read that failed midway may
        // have partly filled.
        return DataSetStateFile::clear();
    }
    if (*locked) {
        return rec;
    }

    // With no lock row, the facts come from the data set itself: it connects without the usage
    // mark and disconnects without writing a status, so the status stays as cleared.
    if (!connect(s.host, folder, false)) {
        rec.status = DataStatus::Unknown;
        return rec;
    }
    stateFile_.readDataSetFacts(folder, rec);
    disconnect(folder, false);
    return rec;
}

std::optional<std::string> DataSetSession::updateDataInformation(const std::string& folder,
                                                                 const std::string& name,
                                                                 std::int32_t updateLock) {
    using Result = std::optional<std::string>;
    // Failures go through ReportFailures with an empty optional as the fallback, and the caller
    // gets the stored name on success.
    return ReportFailures(
        reporter_, error_log_tag::kDataSetStateUpdate, "データ情報の更新に失敗しました。", Result(),
        [&]() -> Result {
            const ConnectionSettings& s = context_.connectionSettings;
            // Uses its own attachment and read-committed transaction, separate from the session's
            // data set connection.
            Attachment db;
            db.attach(DatabaseConnections::databaseName(s.kind, connections_.resolvedHost({}),
                                                        folder, connections_.dataSetFile()),
                      connections_.connectParams());
            Transaction tr(db, TransactionKind::ReadCommitted);
            TransactionGuard guard(tr);
            std::string text = TrimBlanks(name);
            // A blank name keeps the name already stored in ACCDEF1 row 1; if that row is missing,
            // the text stays empty.
            if (text.empty()) {
                Statement st(tr, "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1");
                st.open();
                if (st.fetch()) {
                    text = st.getText("ENTTEXT");
                }
                st.close();
            }
            // The text is cut to 40 Shift-JIS bytes before trimming, so blanks exposed by the cut
            // are removed too, and the returned text is exactly what was stored.
            text = TrimBlanks(CutToSjisBytes(text, 40));
            Statement st(tr, "UPDATE ACCDEF1 SET ENTTEXT=:ENTTEXT,DATALOCK=:DATALOCK WHERE REC=1");
            st.setText("ENTTEXT", text);
            st.setInt("DATALOCK", updateLock);
            st.execute();
            guard.commit();
            return text;
        });
}

} // namespace verda
