/*
 * Reads and writes the signed-on operator's data in the system database and loads the era table.
 * Each database method takes the system transaction from DatabaseConnections, keys its rows by the
 * operator code in AppContext, and commits through a TransactionGuard. The SYSDEF row read by
 * readOperatorSettings is kept in operatorSettings_, callers change it through sysDef(), and
 * writeOperatorSettings writes it back, so the read must come first. In the first three methods,
 * database and standard exceptions are shown through the reporter, not thrown.
 */
#include "data/operator_session.h"

#include "common/text_number.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "data/system_variables.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/sjis.h"

#include <exception>
#include <vector>

namespace verda {

OperatorSession::OperatorSession(AppContext& context, DatabaseConnections& connections,
                                 DbErrorReporter& reporter)
    : context_(context), connections_(connections), reporter_(reporter) {}

// Returns false after a reported failure. operatorSettings_ and dataCorruptionCheck_ are set only
// after the commit, so a failed read leaves their previous values.
bool OperatorSession::readOperatorSettings() {
    return ReportFailures(
        reporter_, error_log_tag::kOperatorSettingsRead,
        "システム情報の取得に失敗しました。\rアプリケーションを終了します。", false, [&] {
            Transaction& tr = connections_.systemTransaction();
            TransactionGuard guard(tr);
            const std::int32_t opCode = context_.signedOnOperator.code;
            Statement select(tr, "SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
            select.setInt("OPCODE", opCode);
            select.open();
            // A missing row is inserted with only OPCODE set and then selected again in the same
            // transaction, so the code below reads the new row.
            if (!select.fetch()) {
                Statement insert(tr, "INSERT INTO SYSDEF(OPCODE) VALUES(:OPCODE)");
                insert.setInt("OPCODE", opCode);
                insert.execute();
                select.open();
                select.fetch();
            }
            OperatorSettings row;
            // Columns absent from the result keep the empty or zero values of OperatorSettings.
            if (select.hasRow()) {
                row.dataDir =
                    select.hasColumn("DATADIR") ? select.getText("DATADIR") : std::string();
                row.shareDrive =
                    select.hasColumn("SHAREDRIVE") ? select.getText("SHAREDRIVE") : std::string();
                row.reserve4 = select.hasColumn("RESERVE4") ? select.getInt("RESERVE4") : 0;
                row.dataPlaceRec =
                    select.hasColumn("DATAPLACEREC") ? select.getInt("DATAPLACEREC") : 0;
            }
            select.close();

            // The variable is kept under the group's code with operator number 9999: group 1 gives
            // 1 x 10000 + 9999 = 19999.
            const std::int32_t varCode = context_.connectionSettings.groupNumber * 10000 + 9999;
            const std::string check = SystemVariables::readSystemVariable(
                tr, "データ破損チェック区", "整数", "1", varCode);
            guard.commit();
            operatorSettings_ = row;
            // The stored text is converted with 0 as StrToIntDef's default.
            dataCorruptionCheck_ = StrToIntDef(check, 0);
            return true;
        });
}

void OperatorSession::writeOperatorSettings() {
    ReportFailures(
        reporter_, error_log_tag::kOperatorSettingsWrite,
        "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。", false, [&] {
            Transaction& tr = connections_.systemTransaction();
            TransactionGuard guard(tr);
            // The accounting system keeps the operator's last data folder
            // here; while no data set is current (a selection cancelled
            // before any was opened) it stays as stored.
            if (!TrimBlanks(context_.currentDataSet.dataFolder).empty()) {
                // The folder is also copied into operatorSettings_, so sysDef() matches what was
                // written.
                operatorSettings_.dataDir = context_.currentDataSet.dataFolder;
            }
            // This is an UPDATE only, so without an existing row for the operator nothing is
            // written; readOperatorSettings creates that row.
            Statement st(tr,
                         "UPDATE SYSDEF SET DATADIR=:DATADIR,RESERVE4=:RESERVE4,"
                         "DATAPLACEREC=:DATAPLACEREC,SHAREDRIVE=:SHAREDRIVE WHERE OPCODE=:OPCODE");
            st.setText("DATADIR", operatorSettings_.dataDir);
            st.setText("SHAREDRIVE", operatorSettings_.shareDrive);
            st.setInt("RESERVE4", operatorSettings_.reserve4);
            st.setInt("DATAPLACEREC", operatorSettings_.dataPlaceRec);
            st.setInt("OPCODE", context_.signedOnOperator.code);
            st.execute();
            guard.commit();
            return true;
        });
}

// Deletes every LOGONUSERLIST row with the operator's code.
void OperatorSession::deleteSignOnRecord() {
    ReportFailures(reporter_, error_log_tag::kSignOnRecordDelete,
                   "ログイン情報の削除に失敗しました。", false, [&] {
                       Transaction& tr = connections_.systemTransaction();
                       TransactionGuard guard(tr);
                       Statement st(tr, "DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
                       st.setInt("OPCODE", context_.signedOnOperator.code);
                       st.execute();
                       guard.commit();
                       return true;
                   });
}

void OperatorSession::readEraTable() {
    std::vector<EraRow> eras;
    // Any std::exception discards the rows read so far, so a half-filled list never replaces the
    // built-in table; the failure is not reported.
    try {
        Transaction& tr = connections_.systemTransaction();
        // Only reads happen here, so the guard commits even when unwinding.
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement count(tr, "SELECT COUNT(*) AS RECCNT FROM GENGO");
        count.open();
        // A count of zero, or no count row, skips the row query and leads to the built-in table.
        const int rows = count.fetch() ? count.getInt("RECCNT") : 0;
        count.close();
        if (rows > 0) {
            // Rows come largest YEAROFFSET first, with names and signs trimmed of blanks.
            Statement st(tr, "SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO "
                             "ORDER BY YEAROFFSET DESC");
            st.open();
            while (st.fetch()) {
                eras.push_back({TrimBlanks(st.getText("GNAME")), TrimBlanks(st.getText("GSIGN")),
                                st.getDate("STARTDATE"), st.getInt("YEAROFFSET")});
            }
        }
        guard.commit();
    } catch (const std::exception&) {
        // The built-in table serves when the database gives none.
        eras.clear();
    }
    eraTable_ = eras.empty() ? EraTable::builtIn() : EraTable(std::move(eras));
}

} // namespace verda
