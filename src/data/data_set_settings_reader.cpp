/*
 * Loads the open data set's settings, checks the operator's rights and reads the data version, all
 * over the data-set transaction from DatabaseConnections. readDataSetSettings fills one
 * DataSetSettings through five reads in a fixed order: the ACCDEF1 row (stored raw, then typed by
 * TypeBasicSettings), the system accounts chosen by the typed data type, the data-set variables,
 * the department count gated by the row's BUMON, and the newest ACCVERSION row. Only a read that
 * completes replaces context_.currentDataSet.settings. Failures go to reporter_ through
 * ReportFailures, which hands back the fallback value passed to it. operatorMayUseDataSet and
 * readDataVersion each run their own short transaction on the same connection.
 */
#include "data/data_set_settings_reader.h"

#include "common/ascii_case.h"
#include "common/money.h"
#include "common/text_number.h"
#include "data/data_set_error.h"
#include "data/data_type_names.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction_guard.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace verda {

namespace {

// Joins the three parts with dots, e.g. 3, 1 and 12 give "3.1.12".
std::string VersionText(std::int64_t major, std::int64_t minor1, std::int64_t minor2) {
    return std::to_string(major) + "." + std::to_string(minor1) + "." + std::to_string(minor2);
}

// Rounds with HalfAwayFromZero through RoundYen and keeps the truncated yen count as a plain
// integer; used for the ACCDEF1 tax rates.
std::int64_t WholeNumber(Money amount) {
    return RoundYen(RoundingMode::HalfAwayFromZero, amount).truncatedYen();
}

/// The ACCDEF1 columns read into named fields; every other column is kept as
/// text in otherColumns.
bool IsTypedColumn(const std::string& column) {
    // Compared after AsciiUpper in readBasicSettings, so the list holds upper-case names. The
    // tax-rate columns match by prefix, so OLD_TAX_RATE1, NEW_TAX_RATE2 and any other number count
    // as typed.
    static const std::vector<std::string> typed = {
        "GROUPID",   "ENTTEXT",     "DATATYPE",    "CODETYPE",    "SHOUGOU",  "NENDO",
        "KISHU",     "KIMATU",      "SIME",        "KAISINO",     "TAXDEFUH", "TAXKANNI",
        "TAXJIGYOU", "SDAI_HASUU1", "SDAI_HASUU2", "SDAI_HASUU3", "SERIAL",   "TANTOU",
        "SCODE1",    "SKANA",       "SITEN",       "BUMON",       "DATALOCK"};
    return std::find(typed.begin(), typed.end(), column) != typed.end() ||
           column.rfind("OLD_TAX_RATE", 0) == 0 || column.rfind("NEW_TAX_RATE", 0) == 0;
}

/// The typed facts of the row, made once: the names of the data and code
/// type (DataSetError for a type this program cannot handle), the statement
/// form, the three rounding modes and the period slots.
void TypeBasicSettings(DataSetSettings& a) {
    const BasicSettingsRow& r = a.row;
    a.dataTypeName = DataTypeName(r.DATATYPE);
    a.codeTypeName = CodeTypeName(r.DATATYPE, r.CODETYPE);
    // The names above accept only the codes the program knows.
    a.dataType = DataTypeFromCode(r.DATATYPE);
    // A CODETYPE without a statement form falls back to General instead of failing.
    a.statementForm = StatementFormFromCode(r.CODETYPE).value_or(StatementForm::General);
    a.dataListName = r.ENTTEXT;
    a.tradeName = r.SHOUGOU;
    a.fiscalYear = r.NENDO;
    a.periodStart = r.KISHU;
    a.periodEnd = r.KIMATU;
    a.closingDay = r.SIME;
    a.startMonth = r.KAISINO;
    // The stored rounding codes become rounding modes here and nowhere else.
    a.depreciationRounding = RoundingModeFromCode(r.SDAI_HASUU1);
    // Only codes 0, 1 and 2 count as known; the mode above comes from RoundingModeFromCode
    // whatever the code is.
    a.depreciationRoundingCodeKnown = r.SDAI_HASUU1 >= 0 && r.SDAI_HASUU1 <= 2;
    a.residualRounding = RoundingModeFromCode(r.SDAI_HASUU2);
    a.expenseRounding = RoundingModeFromCode(r.SDAI_HASUU3);
    // The data set's months are slots 1 to 12 from the period start; slot 0 is the opening.
    a.periodStartSlot = a.startMonth >= 1 && a.startMonth <= 12 ? a.startMonth : 1;
    a.periodEndSlot = 12;
}

} // namespace

DataSetSettingsReader::DataSetSettingsReader(AppContext& context, DatabaseConnections& connections,
                                             SystemVariables& variables, DbErrorReporter& reporter)
    : context_(context), connections_(connections), variables_(variables), reporter_(reporter) {}

bool DataSetSettingsReader::readDataSetSettings() {
    // If any step below throws, the failure goes to reporter_ under kBasicSettings and false is
    // returned. The current data set then keeps its previous settings, because the move at the end
    // is never reached.
    return ReportFailures(reporter_, error_log_tag::kBasicSettings,
                          "基本情報の取得に失敗しました。\r", false, [&] {
                              // Reads commit also when they fail.
                              TransactionGuard guard(connections_.dataSetTransaction(),
                                                     TransactionGuard::EndOnUnwind::Commit);
                              // Built locally so a half-read set never reaches the context.
                              DataSetSettings settings;
                              // The order matters: readSystemAccounts picks accounts by the
                              // dataType that readBasicSettings types, and readDepartmentCount
                              // tests the row's BUMON.
                              readBasicSettings(settings);
                              readSystemAccounts(settings);
                              readDataSetVariables(settings);
                              readDepartmentCount(settings);
                              readNewestVersion(settings);
                              guard.commit();
                              context_.currentDataSet.settings = std::move(settings);
                              return true;
                          });
}

std::string Accdef1Text(const Statement& st, std::string_view column) {
    try {
        return st.getText(column);
    } catch (const DbError&) {
        const std::string name(column);
        // Three columns get a Japanese label with the column name in parentheses; any other column
        // is named by its bare name.
        const std::string label = name == "SHOUGOU"   ? "商号(SHOUGOU)"
                                  : name == "SKANA"   ? "商号のフリガナ(SKANA)"
                                  : name == "ENTTEXT" ? "データ名(ENTTEXT)"
                                                      : name;
        throw DataSetError(
            "基本設定(ACCDEF1)の" + label +
            "に、文字として読めないバイトがあります。\r内容: " + st.getTextLenient(column) +
            "\r財務システムの基本設定で" + label + "を入力し直してください。");
    }
}

void DataSetSettingsReader::readBasicSettings(DataSetSettings& a) {
    Statement st(connections_.dataSetTransaction(), "SELECT * FROM ACCDEF1");
    st.open();
    // Only the first fetched row is read; an empty table throws DataSetError.
    if (!st.fetch()) {
        throw DataSetError("基本設定(ACCDEF1)のレコードが見つかりませんでした。");
    }
    // A column missing from this database reads as 0 or an empty text instead of failing. ENTTEXT,
    // SHOUGOU, KISHU and KIMATU bypass these helpers and so must exist.
    auto integer = [&st](std::string_view column) {
        return st.hasColumn(column) ? st.getInt(column) : 0;
    };
    auto text = [&st](std::string_view column) {
        return st.hasColumn(column) ? Accdef1Text(st, column) : std::string();
    };
    BasicSettingsRow& r = a.row;
    r.GROUPID = integer("GROUPID");
    r.ENTTEXT = Accdef1Text(st, "ENTTEXT");
    r.DATATYPE = integer("DATATYPE");
    r.CODETYPE = integer("CODETYPE");
    r.SHOUGOU = Accdef1Text(st, "SHOUGOU");
    r.NENDO = integer("NENDO");
    r.KISHU = st.getDate("KISHU");
    r.KIMATU = st.getDate("KIMATU");
    r.SIME = integer("SIME");
    r.KAISINO = integer("KAISINO");
    r.TAXDEFUH = integer("TAXDEFUH");
    r.TAXKANNI = integer("TAXKANNI");
    r.TAXJIGYOU = integer("TAXJIGYOU");
    r.SDAI_HASUU1 = integer("SDAI_HASUU1");
    r.SDAI_HASUU2 = integer("SDAI_HASUU2");
    r.SDAI_HASUU3 = integer("SDAI_HASUU3");
    r.SERIAL = text("SERIAL");
    r.TANTOU = integer("TANTOU");
    r.SCODE1 = text("SCODE1");
    r.SKANA = text("SKANA");
    r.SITEN = integer("SITEN");
    r.BUMON = integer("BUMON");
    r.DATALOCK = integer("DATALOCK");
    // Tax-rate columns are numbered from 1 (OLD_TAX_RATE1 fills index 0), up to the arrays' size;
    // an absent column leaves its slot as it was.
    for (std::size_t i = 0; i < r.OLD_TAX_RATE.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        if (st.hasColumn("OLD_TAX_RATE" + n)) {
            r.OLD_TAX_RATE[i] = WholeNumber(st.getMoney("OLD_TAX_RATE" + n));
        }
        if (st.hasColumn("NEW_TAX_RATE" + n)) {
            r.NEW_TAX_RATE[i] = WholeNumber(st.getMoney("NEW_TAX_RATE" + n));
        }
    }
    // Every column not read into a field is kept as text under its upper-case name through
    // Accdef1Text, so an unreadable byte in any of them also throws.
    for (int i = 0; i < st.columnCount(); ++i) {
        const std::string column = AsciiUpper(st.columnName(i));
        if (!IsTypedColumn(column)) {
            r.otherColumns[column] = Accdef1Text(st, column);
        }
    }
    st.close();
    // Runs only once the row is complete, since it reads DATATYPE, CODETYPE, KAISINO and the
    // rounding codes.
    TypeBasicSettings(a);
}

void DataSetSettingsReader::readSystemAccounts(DataSetSettings& a) {
    // Five names shared by every data type, extended below by the type's own accounts;
    // DataType::Unknown keeps only these five.
    std::vector<std::string> accounts = {"現金", "仮払消費税", "仮受消費税", "繰越利益剰余金",
                                         "諸口"};
    switch (a.dataType) {
    case DataType::Corporation:
        accounts.insert(accounts.end(), {"受取手形", "割引手形", "裏書手形"});
        break;
    case DataType::Individual:
        accounts.insert(accounts.end(), {"事業主貸", "事業主借", "元入金"});
        break;
    case DataType::MedicalCorporation:
        // A medical corporation's data set has CODETYPE 1 only.
        accounts.insert(accounts.end(),
                        {"給料", "賞与", "賞与引当金繰入額", "退職給付費用", "前期繰越利益"});
        break;
    case DataType::Unknown:
        break;
    }
    // Looks up each account by its ACCDEF2 name, joined to KAMOKUMST for the user code.
    Statement st(connections_.dataSetTransaction(), "SELECT A.KCODE,K.USERCODE FROM ACCDEF2 A "
                                                    "INNER JOIN KAMOKUMST K ON (A.KCODE=K.KCODE) "
                                                    "WHERE A.KNAME=:NAME");
    // One statement is reused for every name, rebinding NAME and reopening each time. A name with
    // no matching row gets no entry in systemAccounts.
    for (const auto& name : accounts) {
        st.setText("NAME", name);
        st.open();
        if (st.fetch()) {
            a.systemAccounts[name] = {st.getText("KCODE"), st.getText("USERCODE")};
        }
        st.close();
    }
}

void DataSetSettingsReader::readDataSetVariables(DataSetSettings& a) {
    // In the transaction of readDataSetSettings; one reader for all of them.
    DataSetVariableReader variables = variables_.dataSetVariableReader();
    // Every integer is read with the default "0", and a text that StrToIntDef cannot parse also
    // gives 0.
    auto integer = [&variables](const char* group, const char* code) {
        return StrToIntDef(variables.read(group, code, "整数", "0"), 0);
    };
    auto text = [&variables](const char* group, const char* code, const char* defaultValue) {
        return variables.read(group, code, "文字", defaultValue);
    };
    const char* basic = "基本設定";
    a.importsPastDetails = integer(basic, "過去明細取り込み");
    // Only this read is guarded: any std::exception from it leaves mergeKind 0, while the same
    // failure for another variable ends readDataSetSettings.
    try {
        a.mergeKind = integer(basic, "合算データ区分");
    } catch (const std::exception&) {
        a.mergeKind = 0;
    }
    a.mergeMemberCount = integer(basic, "合算データ数");
    a.bulkTaxExclusion = integer(basic, "一括税抜処理");
    a.accountCodeDigits = integer(basic, "科目コード桁数");
    a.subAccountCodeDigits = integer(basic, "補助コード桁数");
    a.departmentCodeDigits = integer(basic, "部門コード桁数");
    a.printPeriodKind = integer(basic, "印刷用期間使用区分");
    a.printPeriodStart = integer(basic, "印刷用期間（期首）");
    a.printPeriodEnd = integer(basic, "印刷用期間（期末）");
    a.jobCostingKind = integer(basic, "個別原価使用区分");
    a.jobCostingName = text(basic, "個別原価別名", "個別原価");
    a.jobCostingCodeDigits = integer(basic, "個別原価コード桁数");
    a.useMyNumber = integer(basic, "＃USE");
    a.myNumberKey = text(basic, "＃KEY", "");
    a.myNumberValue = text(basic, "＃VALUE", "");
    a.dataPassword = text(basic, "データパスワード", "");
    a.dataPasswordV2 = text(basic, "データパスワードV2", "");
    // These two and cloudKind come from groups other than the basic-settings one.
    a.transition250 = integer("減価償却設定", "250%定率法で償却する経過措置");
    a.transition200 = integer("減価償却設定", "200%定率法で償却する経過措置");
    a.cloudKind = integer("通信設定", "クラウド区分");
}

void DataSetSettingsReader::readDepartmentCount(DataSetSettings& a) {
    // With departments off, the query is skipped and departmentCount keeps the value it had.
    if (a.row.BUMON == 0) {
        return;
    }
    // Rows with an empty BCODE are not counted.
    Statement st(connections_.dataSetTransaction(),
                 "SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST WHERE BCODE<>''");
    st.open();
    if (st.fetch()) {
        a.departmentCount = st.getInt("RECCNT");
    }
    st.close();
}

void DataSetSettingsReader::readNewestVersion(DataSetSettings& a) {
    // Sorting all three parts descending puts the highest version first, e.g. 3.2.0 before 3.1.12;
    // an empty table leaves the version fields as they were.
    Statement st(connections_.dataSetTransaction(), "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION "
                                                    "ORDER BY MAJOR DESC,MINOR1 DESC,MINOR2 DESC");
    st.open();
    if (st.fetch()) {
        a.versionMajor = st.getInt("MAJOR");
        a.versionMinor1 = st.getInt("MINOR1");
        a.versionMinor2 = st.getInt("MINOR2");
    }
    st.close();
}

bool DataSetSettingsReader::isPrivilegedOperator() {
    // The checks run in this order and the first that holds returns true; no query is made.
    if (variables_.systemIniValue(20) == 1) {
        return true;
    }
    if (context_.signedOnOperator.officeFlag) {
        return true;
    }
    return context_.signedOnOperator.authorityLevel == 9;
}

bool DataSetSettingsReader::operatorMayUseDataSet() {
    // A privileged operator is let through without touching the database.
    if (isPrivilegedOperator()) {
        return true;
    }
    // A failing query is reported under kFacilityUse with an empty message and counts as no
    // permission.
    return ReportFailures(reporter_, error_log_tag::kFacilityUse, "", false, [&] {
        Transaction& tr = connections_.dataSetTransaction();
        TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
        Statement st(tr, "SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD "
                         "INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE) "
                         "WHERE OD.OPCODE=:OPCODE");
        st.setInt("OPCODE", context_.signedOnOperator.code);
        st.open();
        // Any row is enough: the operator needs an OPDEFSISETU entry with a matching OPLICENSE
        // row, and SCODE is not checked.
        const bool found = st.fetch();
        st.close();
        guard.commit();
        return found;
    });
}

std::string DataSetSettingsReader::readDataVersion() {
    Transaction& tr = connections_.dataSetTransaction();
    const std::string noVersion = "0.0.0";
    bool read = false;
    std::string version = ReportFailures(
        reporter_, error_log_tag::kDatabaseVersion,
        "データベースのバージョンの取得に失敗しました。", noVersion, [&] {
            std::string found = noVersion;
            // An open transaction is committed, not rolled back, so its pending work is kept
            // before the fresh start below.
            if (tr.active()) {
                tr.commit();
            }
            tr.start();
            Statement st(tr, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
            st.open();
            if (st.fetch()) {
                found =
                    VersionText(st.getInt64("MAJOR"), st.getInt64("MINOR1"), st.getInt64("MINOR2"));
            }
            st.close();
            tr.commit();
            // Set only after the final commit, so read stays false when any step above throws.
            read = true;
            return found;
        });
    // After a failure the transaction may still be open from start(); it is rolled back without
    // raising.
    if (!read) {
        tr.rollbackQuietly();
    }
    return version;
}

} // namespace verda
