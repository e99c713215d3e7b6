/*
 * Reads named values from three tables: SYSREG for system common variables, ACCREG for the open
 * data set's variables and SYSTEMINI for numeric switches. SYSREG and ACCREG reads follow one
 * pattern: select the text by its key and, when no row exists, insert one holding the default and
 * return that default, so the variable exists from then on. readSystemVariable and
 * DataSetVariableReader::read run inside a transaction they do not own. systemVariable and
 * dataSetVariable wrap them in their own guarded transaction and commit it.
 */
#include "data/system_variables.h"

#include "data/data_set_error.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "db/statement.h"
#include "db/transaction_guard.h"

#include <string_view>

namespace verda {

namespace {

// Only these five type words are accepted; every read that takes a type word checks it before
// touching the database.
bool IsKnownTypeWord(std::string_view word) {
    return word == "文字" || word == "論理" || word == "日付" || word == "整数" || word == "金額";
}

} // namespace

SystemVariables::SystemVariables(DatabaseConnections& connections, DbErrorReporter& reporter)
    : connections_(connections), reporter_(reporter) {}

std::string SystemVariables::readSystemVariable(Transaction& tr, const std::string& name,
                                                const std::string& typeWord,
                                                const std::string& defaultValue,
                                                std::int32_t code) {
    if (!IsKnownTypeWord(typeWord)) {
        throw DataSetError("Data Type Error");
    }
    Statement select(tr, "SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE");
    select.setInt("OPCODE", code);
    select.setText("SCODE", name);
    select.open();
    // A stored row wins even when its text is empty; the default is used only when no row matches.
    if (select.fetch()) {
        std::string text = select.getText("STEXT");
        select.close();
        return text;
    }
    // The insert is not committed here; it stays in the caller's transaction and is lost unless
    // that transaction commits.
    Statement insert(tr, "INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) "
                         "VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
    insert.setInt("OPCODE", code);
    insert.setText("SCODE", name);
    insert.setText("STYPE", typeWord);
    insert.setText("STEXT", defaultValue);
    insert.execute();
    return defaultValue;
}

std::string SystemVariables::systemVariable(const std::string& name, const std::string& typeWord,
                                            const std::string& defaultValue, std::int32_t code) {
    // Database and standard exceptions are reported, and the default is returned in place of the
    // stored value.
    return ReportFailures(reporter_, error_log_tag::kSystemVariables,
                          "システム共通変数の取得に失敗しました。", defaultValue, [&] {
                              Transaction& tr = connections_.systemTransaction();
                              TransactionGuard guard(tr);
                              std::string value =
                                  readSystemVariable(tr, name, typeWord, defaultValue, code);
                              guard.commit();
                              return value;
                          });
}

std::string SystemVariables::dataSetVariable(const std::string& group, const std::string& code,
                                             const std::string& typeWord,
                                             const std::string& defaultValue) {
    // The check comes before the transaction starts, so an unknown type word costs no database
    // work.
    if (!IsKnownTypeWord(typeWord)) {
        throw DataSetError("Data Type Error");
    }
    Transaction& tr = connections_.dataSetTransaction();
    TransactionGuard guard(tr);
    // A reader made for this one call prepares its statements and is gone before the commit, as
    // DataSetVariableReader requires.
    std::string text = DataSetVariableReader(tr).read(group, code, typeWord, defaultValue);
    guard.commit();
    return text;
}

DataSetVariableReader SystemVariables::dataSetVariableReader() {
    return DataSetVariableReader(connections_.dataSetTransaction());
}

DataSetVariableReader::DataSetVariableReader(Transaction& transaction)
    : transaction_(transaction) {}

std::string DataSetVariableReader::read(const std::string& group, const std::string& code,
                                        const std::string& typeWord,
                                        const std::string& defaultValue) {
    if (!IsKnownTypeWord(typeWord)) {
        throw DataSetError("Data Type Error");
    }
    // Prepared once per reader and then reused with new parameters for each later variable.
    if (!select_) {
        select_.emplace(transaction_,
                        "SELECT ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE");
    }
    Statement& select = *select_;
    select.setText("AGROUP", group);
    select.setText("ACODE", code);
    select.open();
    if (select.fetch()) {
        std::string text = select.getText("ATEXT");
        select.close();
        return text;
    }
    // The insert statement is prepared only when a variable is first found missing.
    if (!insert_) {
        insert_.emplace(transaction_, "INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) "
                                      "VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
    }
    Statement& insert = *insert_;
    insert.setText("AGROUP", group);
    insert.setText("ACODE", code);
    insert.setText("ATYPE", typeWord);
    insert.setText("ATEXT", defaultValue);
    insert.execute();
    return defaultValue;
}

std::int32_t SystemVariables::systemIniValue(std::int32_t rec) {
    // Without a system database connection, 0 is returned without starting a transaction.
    if (!connections_.systemDatabase().connected()) {
        return 0;
    }
    try {
        Transaction& tr = connections_.systemTransaction();
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement st(tr, "SELECT RESERVE1 FROM SYSTEMINI WHERE REC=:REC");
        st.setInt("REC", rec);
        st.open();
        std::int32_t value = 0;
        // A missing record and a stored 0 both give 0, so callers cannot tell them apart.
        if (st.fetch()) {
            value = st.getInt("RESERVE1");
        }
        st.close();
        guard.commit();
        return value;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace verda
