/*
 * Connects to three databases and reads and writes their settings tables: a system database (DEF),
 * the current data set (DAT) and an optional file-manager database. TDM builds each connection
 * name from the AppContext connection settings and attaches with one shared parameter set.
 * Statements run in member transactions bound to those attachments. Failures go to reporter_
 * together with facts gathered from the context. Opening a data set can mark its ini state file in
 * use, and closing marks it closed. DEF readers need fnAccDefConnected first, and fnGetSysDef sets
 * the corruption-check switch that RunDataCheck consults.
 */
#include "data/tdm.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/data_folder_parts.h"
#include "data/data_set_error.h"
#include "data/data_type_names.h"
#include "data/tdata_infomation.h"
#include "db/database_service.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/ini_file_error.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace verda {

namespace {

/// The report of a state file that cannot be written: names the folder.
std::string StateFileFailureMessage(const std::string& folder) {
    // Lines are split by a bare carriage return, as in every other message of this file.
    return "データの状態ファイルを書き込めませんでした。\r"
           "データが使用中のまま残るため、フォルダの書き込み権限を確認して下さい。\r"
           "フォルダ: " +
           folder + "\r";
}

// Status code checked by name: fnAccDatConnected skips the data check on it, and ValidateDatabase
// counts it as a sound result.
constexpr std::int64_t kIoError = 335544344;
// Compared only in ValidateDatabase, where it also counts as a sound result.
constexpr std::int64_t kBadConnectParameters = 335544325;
// Lives in the system folder; fnFileManConnected checks that it exists before attaching.
constexpr const char* kFileManFile = "ztfileman.fdb";

// The five type words accepted by GetAccReg and ReadSysReg. Any other word throws DataSetError
// before the database is touched.
bool IsKnownTypeWord(std::string_view word) {
    return word == "文字" || word == "論理" || word == "日付" || word == "整数" || word == "金額";
}

// Joins the three parts with dots, e.g. 3, 1, 12 gives "3.1.12".
std::string VersionText(std::int64_t major, std::int64_t minor1, std::int64_t minor2) {
    return std::to_string(major) + "." + std::to_string(minor1) + "." + std::to_string(minor2);
}

// Turns a Money column into a whole integer through RoundYen with 1 and its truncatedYen; used for
// the tax-rate columns of ACCDEF1.
std::int64_t WholeNumber(Money amount) {
    return RoundYen(1, amount).truncatedYen();
}

} // namespace

// The reporter gets a callback that asks the context to terminate. Every transaction is bound to
// its attachment here, before any attach, so later attach calls must not replace those attachment
// objects. Three transactions of different kinds share databaseDAT_.
TDM::TDM(AppContext& context, UserInteraction& ui)
    : context_(context), ui_(ui), reporter_(ui, context.fatalError,
                                            [this] {
                                                // requestTerminate is an optional callable, so it is
                                                // tested before the call.
                                                if (context_.requestTerminate) {
                                                    context_.requestTerminate();
                                                }
                                            }),
      transactionDEF_(databaseDEF_, TransactionKind::ReadCommitted),
      transactionDAT_(databaseDAT_, TransactionKind::ReadCommitted),
      transactionDATSS_(databaseDAT_, TransactionKind::Concurrency),
      transactionDATStable_(databaseDAT_, TransactionKind::Consistency),
      transFileMan_(fileMan_, TransactionKind::ReadCommitted) {}

TDM::~TDM() = default;

std::string TDM::systemDatabaseFile() const {
    return context_.appInfo.zaimuDataDefFile;
}
std::string TDM::dataSetFile() const {
    return context_.appInfo.zaimuDataFile;
}
// The state file sits beside the data file under the same name with the extension swapped, e.g.
// data.fdb gives data.ini.
std::string TDM::dataInfoFile() const {
    return ChangeExtension(dataSetFile(), ".ini");
}

std::string TDM::DatabaseName(std::uint8_t kind, std::string_view host, std::string_view folder,
                              std::string_view file) {
    const std::string path = ToNativePath(JoinPath(folder, file));
    if (kind != kLocalConnection && host != "127.0.0.1") {
        return std::string(host) + ":" + path;
    }
    return path;
}

// Every attach in this file uses these values, so all attachments share one user, password,
// character set and dialect.
ConnectParams TDM::connectParams() const {
    ConnectParams params;
    params.user = context_.connectionSettings.user;
    params.password = context_.connectionSettings.password;
    params.charset = "SJIS_0208";
    params.dialect = 3;
    return params;
}

// An empty argument means the host from the connection settings.
std::string TDM::resolvedHost(const std::string& host) const {
    return host.empty() ? context_.connectionSettings.host : host;
}

// An empty argument means the folder of the currently open data set.
std::string TDM::resolvedFolder(const std::string& folder) const {
    return folder.empty() ? context_.currentDataSet.dataFolder : folder;
}

// Taken at the moment of the report. databaseName always comes from the data-set attachment, even
// when the failure was on DEF or the file-manager database.
ErrorReportFacts TDM::errorReportFacts() const {
    ErrorReportFacts facts;
    facts.logFolder = context_.appFolders.logFolder;
    facts.installationFolder = context_.appFolders.installationFolder;
    facts.computerName = context_.appFolders.machineName;
    facts.operatorCode = context_.logonOperator.code;
    facts.serial = context_.installationSerial;
    facts.programVersion = context_.programVersion;
    facts.host = context_.connectionSettings.host;
    facts.databaseName = databaseDAT_.databaseName();
    facts.dataVersion = context_.currentDataSet.dataVersion;
    facts.connectionKind = context_.connectionSettings.kind;
    return facts;
}

// The tag names the failing method; the status code, SQL code and text are copied out of the
// DbError.
void TDM::ReportDbError(const DbError& error, std::string_view tag, std::string_view message) {
    reporter_.reportDbError(errorReportFacts(), {error.statusCode(), error.sqlCode(), error.what()},
                            tag, message);
}

void TDM::ShowErrorDetail(std::string_view message, std::string_view detail, MessageKind kind) {
    reporter_.showErrorDetail(message, detail, kind);
}

// Like ReportDbError, but with no method tag.
void TDM::ReportFbError(const DbError& error, std::string_view message) {
    reporter_.reportFbError(errorReportFacts(), {error.statusCode(), error.sqlCode(), error.what()},
                            message);
}

// Returns true at once when DEF is already attached. With any reportFlag other than 1, the attach
// is not guarded, so a failure reaches the caller as an exception. With 1, failures are reported
// here and give false.
bool TDM::fnAccDefConnected(const std::string& host, std::uint8_t reportFlag) {
    if (databaseDEF_.connected()) {
        return true;
    }
    const ConnectionSettings& s = context_.connectionSettings;
    const std::string name =
        DatabaseName(s.kind, resolvedHost(host), s.systemFolder, systemDatabaseFile());
    if (reportFlag != 1) {
        databaseDEF_.attach(name, connectParams());
        return true;
    }
    const char* message = "システムデータベースの接続処理に失敗しました。";
    try {
        databaseDEF_.attach(name, connectParams());
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnAccDefConnected", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

// Returns false when the file is absent, both when it was never attached and when it is already
// attached. Locally the existence test is a file check; otherwise it goes through
// ServerFileOperation over DEF. Any exception also gives false, with no report.
bool TDM::fnFileManConnected(const std::string& host) {
    const ConnectionSettings& s = context_.connectionSettings;
    try {
        const std::string file = JoinPath(s.systemFolder, kFileManFile);
        const bool exists =
            s.kind == kLocalConnection ? FileExists(file) : ServerFileOperation("FExist", file);
        if (!exists) {
            return false;
        }
        if (fileMan_.connected()) {
            return true;
        }
        fileMan_.attach(DatabaseName(s.kind, resolvedHost(host), s.systemFolder, kFileManFile),
                        connectParams());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The host is used exactly as passed; the callers resolve it first.
void TDM::attachDataSet(const std::string& host, const std::string& folder) {
    const ConnectionSettings& s = context_.connectionSettings;
    databaseDAT_.attach(DatabaseName(s.kind, host, folder, dataSetFile()), connectParams());
}

// The previous data-set attachment is dropped first, so a failed call leaves DAT detached. With
// markInUse, the state record is set to in use with the logged-on operator, but it is written only
// for local connections.
bool TDM::fnAccDatConnected(const std::string& host, const std::string& folder, bool markInUse) {
    databaseDAT_.detach();
    const std::string h = resolvedHost(host);
    const std::string f = resolvedFolder(folder);
    const char* message =
        "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または "
        "使用中の可能性がありますので接続パスを確認して下さい。";
    try {
        attachDataSet(h, f);
        if (markInUse) {
            TDataInfomation info(*this);
            TDataInfomationRec rec = TDataInfomation::Clear();
            // Facts that could not be read must not wipe those of the file.
            const bool factsRead = info.GetDataInfoRec(f, rec);
            // Status and operator are overwritten whether or not the file's facts were read.
            rec.status = kDataStatusInUse;
            rec.opCode = context_.logonOperator.code;
            rec.operatorName = context_.logonOperator.name;
            if (context_.connectionSettings.kind == kLocalConnection) {
                info.WriteIniFile(f, rec,
                                  factsRead ? TDataInfomation::Section::All
                                            : TDataInfomation::Section::DataSts);
            }
        }
        return true;
    } catch (const IniFileError& e) {
        // The database is fine; its folder refuses the usage mark.
        databaseDAT_.detach();
        ShowErrorDetail(StateFileFailureMessage(f), e.what());
        return false;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnAccDatConnected", message);
        // A missing or locked file is no sign of damage.
        if (e.statusCode() != kIoError) {
            // Not forced and silent: the check runs only when dataCorruptionCheck_ is 1 and a hook
            // is set.
            RunDataCheck(h, f, 0, 1);
        }
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

// The state file is read only when writeStatus or listUpdate is set. Whatever happens with the
// file, DAT is detached. Returns false only when a local status write failed; it returns true when
// nothing had to be written or the connection is remote.
bool TDM::AccDatDisconnect(const std::string& folder, bool writeStatus, bool listUpdate) {
    const std::string f = resolvedFolder(folder);
    bool statusWritten = true;
    if (writeStatus || listUpdate) {
        TDataInfomation info(*this);
        TDataInfomationRec rec = TDataInfomation::Clear();
        const bool factsRead = info.GetDataInfoRec(f, rec);
        if (writeStatus) {
            rec.status = kDataStatusClosed;
            if (context_.connectionSettings.kind == kLocalConnection) {
                try {
                    info.WriteIniFile(f, rec,
                                      factsRead ? TDataInfomation::Section::All
                                                : TDataInfomation::Section::DataSts);
                } catch (const std::exception& e) {
                    // The folder would stay marked in use for every later run:
                    // the person is told, and closing goes on.
                    ShowErrorDetail(StateFileFailureMessage(f), e.what());
                    statusWritten = false;
                }
            }
        }
        // Gets the record as read, with status closed only when writeStatus was set. The callback
        // is optional.
        if (listUpdate && dataListUpdate_) {
            dataListUpdate_(f, rec);
        }
    }
    databaseDAT_.detach();
    return statusWritten;
}

// Loads the data set's basic facts inside one DAT transaction. The result is built in a local and
// moved into context_.currentDataSet.accInf only after the commit, so any failure leaves the
// previous facts in place and returns false after a report.
bool TDM::fnGetAccInfo() {
    const char* message = "基本情報の取得に失敗しました。\r";
    try {
        // Reads commit also when they fail.
        TransactionGuard guard(transactionDAT_, TransactionGuard::EndOnUnwind::Commit);
        TACCINF a;
        {
            Statement st(transactionDAT_, "SELECT * FROM ACCDEF1");
            st.open();
            // Only the first ACCDEF1 row is read; an empty table aborts the whole load.
            if (!st.fetch()) {
                throw DataSetError("基本設定(ACCDEF1)のレコードが見つかりませんでした。");
            }
            // Integer columns that the table lacks read as 0. ENTTEXT, SHOUGOU, KISHU and KIMATU
            // are read without that test, so a missing one throws.
            auto integer = [&st](std::string_view column) {
                return st.hasColumn(column) ? st.getInt(column) : 0;
            };
            a.groupId = integer("GROUPID");
            a.dataListName = st.getText("ENTTEXT");
            a.dataType = integer("DATATYPE");
            a.codeType = integer("CODETYPE");
            a.shougou = st.getText("SHOUGOU");
            a.nendo = integer("NENDO");
            a.kishu = st.getDate("KISHU");
            a.kimatu = st.getDate("KIMATU");
            a.sime = integer("SIME");
            a.kaisiNo = integer("KAISINO");
            a.taxDefaultExclusive = integer("TAXDEFUH");
            a.taxKanni = integer("TAXKANNI");
            a.taxJigyou = integer("TAXJIGYOU");
            a.roundingMode = integer("SDAI_HASUU1");
            a.residualRoundingMode = integer("SDAI_HASUU2");
            a.expenseRoundingMode = integer("SDAI_HASUU3");
            a.serial = st.hasColumn("SERIAL") ? st.getText("SERIAL") : std::string();
            a.tantou = integer("TANTOU");
            a.scode1 = st.hasColumn("SCODE1") ? st.getText("SCODE1") : std::string();
            a.skana = st.hasColumn("SKANA") ? st.getText("SKANA") : std::string();
            a.siten = integer("SITEN");
            a.bumon = integer("BUMON");
            a.dataLock = integer("DATALOCK");
            // Columns numbered 1 to 5 fill indexes 0 to 4. A missing column leaves its slot as
            // constructed.
            for (int i = 0; i < 5; ++i) {
                const std::string n = std::to_string(i + 1);
                if (st.hasColumn("OLD_TAX_RATE" + n)) {
                    a.oldTaxRates[i] = WholeNumber(st.getMoney("OLD_TAX_RATE" + n));
                }
                if (st.hasColumn("NEW_TAX_RATE" + n)) {
                    a.newTaxRates[i] = WholeNumber(st.getMoney("NEW_TAX_RATE" + n));
                }
            }
            static const std::vector<std::string> typed = {
                "GROUPID",   "ENTTEXT",     "DATATYPE",    "CODETYPE",    "SHOUGOU",  "NENDO",
                "KISHU",     "KIMATU",      "SIME",        "KAISINO",     "TAXDEFUH", "TAXKANNI",
                "TAXJIGYOU", "SDAI_HASUU1", "SDAI_HASUU2", "SDAI_HASUU3", "SERIAL",   "TANTOU",
                "SCODE1",    "SKANA",       "SITEN",       "BUMON",       "DATALOCK"};
            // Names are compared in upper case. Every column that is neither listed in typed nor
            // starts with a tax-rate prefix is kept as text in otherColumns, keyed by its
            // upper-case name.
            for (int i = 0; i < st.columnCount(); ++i) {
                const std::string column = AsciiUpper(st.columnName(i));
                if (std::find(typed.begin(), typed.end(), column) != typed.end() ||
                    column.rfind("OLD_TAX_RATE", 0) == 0 || column.rfind("NEW_TAX_RATE", 0) == 0) {
                    continue;
                }
                a.otherColumns[column] = st.getText(column);
            }
            st.close();
        }
        a.dataTypeName = DataTypeName(a.dataType);
        a.codeTypeName = CodeTypeName(a.dataType, a.codeType);

        // The data set's months are slots 1 to 12 from the period start; slot 0 is the opening.
        a.periodStartSlot = a.kaisiNo >= 1 && a.kaisiNo <= 12 ? a.kaisiNo : 1;
        a.periodEndSlot = 12;

        std::vector<std::string> accounts = {"現金", "仮払消費税", "仮受消費税", "繰越利益剰余金",
                                             "諸口"};
        // The names looked up depend on dataType, and for type 3 on codeType 1 as well. Other
        // types look up only the five common names.
        if (a.dataType == 1) {
            accounts.insert(accounts.end(), {"受取手形", "割引手形", "裏書手形"});
        } else if (a.dataType == 2) {
            accounts.insert(accounts.end(), {"事業主貸", "事業主借", "元入金"});
        } else if (a.dataType == 3 && a.codeType == 1) {
            accounts.insert(accounts.end(),
                            {"給料", "賞与", "賞与引当金繰入額", "退職給付費用", "前期繰越利益"});
        }
        {
            Statement st(transactionDAT_, "SELECT A.KCODE,K.USERCODE FROM ACCDEF2 A "
                                          "INNER JOIN KAMOKUMST K ON (A.KCODE=K.KCODE) "
                                          "WHERE A.KNAME=:NAME");
            // One prepared statement is reused with a new name each time. Names that have no
            // ACCDEF2 row are simply absent from systemAccounts.
            for (const auto& name : accounts) {
                st.setText("NAME", name);
                st.open();
                if (st.fetch()) {
                    a.systemAccounts[name] = {st.getText("KCODE"), st.getText("USERCODE")};
                }
                st.close();
            }
        }

        // GetAccReg inserts any missing ACCREG row with the default, so loading the facts can
        // write to the data set. Text that is not a number reads as 0.
        auto integer = [this](const char* group, const char* code) {
            return StrToIntDef(GetAccReg(group, code, "整数", "0"), 0);
        };
        const char* basic = "基本設定";
        a.kakoMeisaiTorikomi = integer(basic, "過去明細取り込み");
        // Only this read is allowed to fail, giving 0; a failure in any other read aborts the
        // load.
        try {
            a.gassanKbn = integer(basic, "合算データ区分");
        } catch (const std::exception&) {
            a.gassanKbn = 0;
        }
        a.gassanCount = integer(basic, "合算データ数");
        a.ikkatsuZeinuki = integer(basic, "一括税抜処理");
        a.kamokuCodeDigits = integer(basic, "科目コード桁数");
        a.hojoCodeDigits = integer(basic, "補助コード桁数");
        a.bumonCodeDigits = integer(basic, "部門コード桁数");
        a.printPeriodKbn = integer(basic, "印刷用期間使用区分");
        a.printPeriodStart = integer(basic, "印刷用期間（期首）");
        a.printPeriodEnd = integer(basic, "印刷用期間（期末）");
        a.kobetsuGenkaKbn = integer(basic, "個別原価使用区分");
        a.kobetsuGenkaName = GetAccReg(basic, "個別原価別名", "文字", "個別原価");
        a.kobetsuGenkaDigits = integer(basic, "個別原価コード桁数");
        a.useMyNumber = integer(basic, "＃USE");
        a.myNumberKey = GetAccReg(basic, "＃KEY", "文字", "");
        a.myNumberValue = GetAccReg(basic, "＃VALUE", "文字", "");
        a.dataPassword = GetAccReg(basic, "データパスワード", "文字", "");
        a.dataPasswordV2 = GetAccReg(basic, "データパスワードV2", "文字", "");
        a.transition250 = integer("減価償却設定", "250%定率法で償却する経過措置");
        a.transition200 = integer("減価償却設定", "200%定率法で償却する経過措置");
        a.cloudKbn = integer("通信設定", "クラウド区分");

        // Counted only when bumon is non-zero; blank department codes are not counted.
        if (a.bumon != 0) {
            Statement st(transactionDAT_,
                         "SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST WHERE BCODE<>''");
            st.open();
            if (st.fetch()) {
                a.departmentCount = st.getInt("RECCNT");
            }
            st.close();
        }
        {
            // Takes the highest version row by ordering. fnGetDataBaseVer reads REC=1 instead.
            Statement st(transactionDAT_, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION "
                                          "ORDER BY MAJOR DESC,MINOR1 DESC,MINOR2 DESC");
            st.open();
            if (st.fetch()) {
                a.versionMajor = st.getInt("MAJOR");
                a.versionMinor1 = st.getInt("MINOR1");
                a.versionMinor2 = st.getInt("MINOR2");
            }
            st.close();
        }
        guard.commit();
        context_.currentDataSet.accInf = std::move(a);
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnGetAccInfo", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

// Returns the ATEXT of the first row for group and code. When no row exists, it inserts one with
// the given type word and default, then returns the default. The type word is only stored on
// insert; an existing row's type is not compared.
std::string TDM::GetAccReg(const std::string& group, const std::string& code,
                           const std::string& typeWord, const std::string& defaultValue) {
    if (!IsKnownTypeWord(typeWord)) {
        throw DataSetError("Data Type Error");
    }
    TransactionGuard guard(transactionDAT_);
    Statement select(transactionDAT_,
                     "SELECT ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE");
    select.setText("AGROUP", group);
    select.setText("ACODE", code);
    select.open();
    if (select.fetch()) {
        std::string text = select.getText("ATEXT");
        select.close();
        guard.commit();
        return text;
    }
    Statement insert(transactionDAT_, "INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) "
                                      "VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
    insert.setText("AGROUP", group);
    insert.setText("ACODE", code);
    insert.setText("ATYPE", typeWord);
    insert.setText("ATEXT", defaultValue);
    insert.execute();
    guard.commit();
    return defaultValue;
}

// True when SYSTEMINI record 20 holds 1, when the office flag is set, or when the authority level
// is 9. GetSysIni gives 0 while DEF is detached, so the first test then fails quietly.
bool TDM::IsPrivilegedOperator() {
    if (GetSysIni(20) == 1) {
        return true;
    }
    if (context_.logonOperator.officeFlag) {
        return true;
    }
    return context_.logonOperator.authorityLevel == 9;
}

// Privileged operators pass without a query. Others pass only when they have an OPDEFSISETU row
// that also has an OPLICENSE row. Errors are reported with an empty message and give false.
bool TDM::fnGetExistsOpeDefSisetu() {
    if (IsPrivilegedOperator()) {
        return true;
    }
    try {
        TransactionGuard guard(transactionDAT_, TransactionGuard::EndOnUnwind::Commit);
        Statement st(transactionDAT_, "SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD "
                                      "INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE) "
                                      "WHERE OD.OPCODE=:OPCODE");
        st.setInt("OPCODE", context_.logonOperator.code);
        st.open();
        const bool found = st.fetch();
        st.close();
        guard.commit();
        return found;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnGetExistsOpeDefSisetu", "");
    } catch (const std::exception& e) {
        ShowErrorDetail("", e.what());
    }
    return false;
}

// Any open DAT transaction is committed first, so pending work of the caller is committed here as
// well.
std::string TDM::fnGetDataBaseVer() {
    std::string version = "0.0.0";
    try {
        if (transactionDAT_.active()) {
            transactionDAT_.commit();
        }
        transactionDAT_.start();
        Statement st(transactionDAT_, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
        st.open();
        if (st.fetch()) {
            // With no REC=1 row the result stays "0.0.0", the same text an error returns.
            version =
                VersionText(st.getInt64("MAJOR"), st.getInt64("MINOR1"), st.getInt64("MINOR2"));
        }
        st.close();
        transactionDAT_.commit();
        return version;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnGetDataBaseVer", "データベースのバージョンの取得に失敗しました。");
    } catch (const std::exception& e) {
        ShowErrorDetail("データベースのバージョンの取得に失敗しました。", e.what());
    }
    transactionDAT_.rollbackQuietly();
    return "0.0.0";
}

// Gives 0 when DEF is detached, when the record is missing and on any error, with no report, so a
// stored 0 looks the same as a failure.
std::int32_t TDM::GetSysIni(std::int32_t rec) {
    if (!databaseDEF_.connected()) {
        return 0;
    }
    try {
        TransactionGuard guard(transactionDEF_, TransactionGuard::EndOnUnwind::Commit);
        Statement st(transactionDEF_, "SELECT RESERVE1 FROM SYSTEMINI WHERE REC=:REC");
        st.setInt("REC", rec);
        st.open();
        std::int32_t value = 0;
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

namespace {

/// SYSREG's text of a variable, inserted with the default when missing.
std::string ReadSysReg(Transaction& tr, const std::string& name, const std::string& typeWord,
                       const std::string& defaultValue, std::int32_t code) {
    if (!IsKnownTypeWord(typeWord)) {
        throw DataSetError("Data Type Error");
    }
    Statement select(tr, "SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE");
    select.setInt("OPCODE", code);
    select.setText("SCODE", name);
    select.open();
    if (select.fetch()) {
        std::string text = select.getText("STEXT");
        select.close();
        return text;
    }
    Statement insert(tr, "INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) "
                         "VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
    insert.setInt("OPCODE", code);
    insert.setText("SCODE", name);
    insert.setText("STYPE", typeWord);
    insert.setText("STEXT", defaultValue);
    insert.execute();
    return defaultValue;
}

} // namespace

// On error the default is returned after a report, just as when the variable was missing and had
// to be inserted.
std::string TDM::funcGetSysReg(const std::string& name, const std::string& typeWord,
                               const std::string& defaultValue, std::int32_t code) {
    const char* message = "システム共通変数の取得に失敗しました。";
    try {
        TransactionGuard guard(transactionDEF_);
        std::string value = ReadSysReg(transactionDEF_, name, typeWord, defaultValue, code);
        guard.commit();
        return value;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.funcGetSysReg", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return defaultValue;
}

// Reads the logged-on operator's SYSDEF row, inserting an empty one first when none exists. It
// also reads the data-corruption-check variable, in the same DEF transaction. Members change only
// after the commit.
bool TDM::fnGetSysDef() {
    const char* message = "システム情報の取得に失敗しました。\rアプリケーションを終了します。";
    try {
        TransactionGuard guard(transactionDEF_);
        const std::int32_t opCode = context_.logonOperator.code;
        Statement select(transactionDEF_, "SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
        select.setInt("OPCODE", opCode);
        select.open();
        if (!select.fetch()) {
            Statement insert(transactionDEF_, "INSERT INTO SYSDEF(OPCODE) VALUES(:OPCODE)");
            insert.setInt("OPCODE", opCode);
            insert.execute();
            // The same select is reopened so that the new row is read back.
            select.open();
            select.fetch();
        }
        SysDefRec row;
        if (select.hasRow()) {
            row.dataDir = select.hasColumn("DATADIR") ? select.getText("DATADIR") : std::string();
            row.reserve4 = select.hasColumn("RESERVE4") ? select.getInt("RESERVE4") : 0;
        }
        select.close();

        // A code per connection group: group 3 gives 39999.
        const std::int32_t varCode = context_.connectionSettings.groupNumber * 10000 + 9999;
        const std::string check =
            ReadSysReg(transactionDEF_, "データ破損チェック区", "整数", "1", varCode);
        guard.commit();
        sysDef_ = row;
        // Stored text that is not a number turns the check off; a missing variable is inserted as
        // "1", which turns it on.
        dataCorruptionCheck_ = StrToIntDef(check, 0);
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnGetSysDef", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

void TDM::fnPutSysDef() {
    const char* message =
        "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。";
    try {
        TransactionGuard guard(transactionDEF_);
        // The member takes the current folder before the update runs, so it keeps that folder even
        // when writing fails.
        sysDef_.dataDir = context_.currentDataSet.dataFolder;
        // Only updates: with no SYSDEF row for the operator, nothing is written. fnGetSysDef
        // creates that row.
        Statement st(transactionDEF_, "UPDATE SYSDEF SET DATADIR=:DATADIR,RESERVE4=:RESERVE4 "
                                      "WHERE OPCODE=:OPCODE");
        st.setText("DATADIR", sysDef_.dataDir);
        st.setInt("RESERVE4", sysDef_.reserve4);
        st.setInt("OPCODE", context_.logonOperator.code);
        st.execute();
        guard.commit();
        return;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnPutSysDef", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
}

void TDM::DeleteLogonInfo() {
    const char* message = "ログイン情報の削除に失敗しました。";
    try {
        TransactionGuard guard(transactionDEF_);
        // Removes every LOGONUSERLIST row of the logged-on operator.
        Statement st(transactionDEF_, "DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
        st.setInt("OPCODE", context_.logonOperator.code);
        st.execute();
        guard.commit();
        return;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.DeleteLogonInfo", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
}

// Any failure, or a table with no rows, falls back to the built-in era table. Rows come in
// descending YEAROFFSET order with names trimmed.
void TDM::fnGetGengo() {
    std::vector<TGengoRec> eras;
    try {
        TransactionGuard guard(transactionDEF_, TransactionGuard::EndOnUnwind::Commit);
        Statement count(transactionDEF_, "SELECT COUNT(*) AS RECCNT FROM GENGO");
        count.open();
        const int rows = count.fetch() ? count.getInt("RECCNT") : 0;
        count.close();
        if (rows > 0) {
            Statement st(transactionDEF_, "SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO "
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
    gengo_ = eras.empty() ? GengoTable::builtIn() : GengoTable(std::move(eras));
}

// Protocol 3 validates locally; any other value uses the network with the host. DAT is detached
// for the run and reattached afterwards by its previous name. Any non-blank output line marks the
// file as unsound.
bool TDM::ValidateDatabase(int protocol, const std::string& host, const std::string& path) {
    const bool datWasConnected = databaseDAT_.connected();
    const std::string datName = databaseDAT_.databaseName();
    if (datWasConnected) {
        databaseDAT_.detach();
    }
    try {
        ServiceTarget target;
        target.protocol = protocol == 3 ? ServiceProtocol::Local : ServiceProtocol::Network;
        if (target.protocol != ServiceProtocol::Local) {
            target.host = host;
        }
        target.user = context_.connectionSettings.user;
        target.password = context_.connectionSettings.password;
        bool sound = true;
        {
            DatabaseService service(target);
            service.validate(path, [&sound](const std::string& line) {
                if (!TrimBlanks(line).empty()) {
                    sound = false;
                }
            });
            service.detach();
        }
        if (datWasConnected) {
            databaseDAT_.attach(datName, connectParams());
        }
        return sound;
    } catch (const DbError& e) {
        // These two status codes count as sound and give true.
        return e.statusCode() == kBadConnectParameters || e.statusCode() == kIoError;
    } catch (const std::exception&) {
        return false;
    }
}

// A blank folder gives a default position. Locally, rec and the row number come from the folder's
// own name, and a non-numeric row part gives 0. Otherwise DATALIST is searched by group and
// case-insensitive path; rowNo stays default and the last matching row sets rec. Errors give a
// default position.
DataListPosition TDM::FindDataListRec(const std::string& folder) {
    DataListPosition position;
    if (TrimBlanks(folder).empty()) {
        return position;
    }
    if (context_.connectionSettings.kind == kLocalConnection) {
        const DataFolderParts parts = SplitDataFolder(folder);
        position.rec = parts.rec;
        position.rowNo = StrToIntDef(parts.afterRec, 0);
        return position;
    }
    try {
        TransactionGuard guard(transactionDEF_, TransactionGuard::EndOnUnwind::Commit);
        Statement st(transactionDEF_, "SELECT REC FROM DATALIST "
                                      "WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
        st.setInt("GROUPID", context_.connectionSettings.groupNumber);
        st.setText("PASNAME", AsciiUpper(folder));
        st.open();
        while (st.fetch()) {
            position.rec = st.getInt("REC");
        }
        guard.commit();
    } catch (const std::exception&) {
        return {};
    }
    return position;
}

// Returns 1 without checking when it is not forced and the setting is not 1, or when no hook is
// set. Otherwise it returns the hook's value.
std::int32_t TDM::RunDataCheck(const std::string& host, const std::string& folder,
                               std::uint8_t force, std::uint8_t silent) {
    if (force != 1 && dataCorruptionCheck_ != 1) {
        return 1;
    }
    if (!context_.dataCheckHook) {
        return 1;
    }
    return context_.dataCheckHook(host, folder, silent != 0);
}

// Modes are matched in upper case. An unknown mode, an empty first path, or FCOPY without a second
// path gives false with no query. DEF is attached if needed and detached afterwards only when this
// call attached it. The result is true only when WBOOL is 1.
bool TDM::ServerFileOperation(const std::string& mode, const std::string& path1,
                              const std::string& path2) {
    const std::string m = AsciiUpper(mode);
    const bool fileMode = m == "FEXIST" || m == "FCOPY" || m == "FDEL";
    const bool folderMode = m == "DEXIST" || m == "MKDIR" || m == "RMDIR";
    if (!fileMode && !folderMode) {
        return false;
    }
    if (path1.empty() || (m == "FCOPY" && path2.empty())) {
        return false;
    }
    const bool wasConnected = databaseDEF_.connected();
    if (!wasConnected && !fnAccDefConnected()) {
        return false;
    }
    // The message shows the mode as the caller wrote it.
    const std::string message = "サーバーへのファイル操作(" + mode + ")に失敗しました。";
    bool result = false;
    try {
        TransactionGuard guard(transactionDEF_, TransactionGuard::EndOnUnwind::Commit);
        // File modes pass two paths; folder modes pass only the first.
        Statement st(transactionDEF_,
                     fileMode ? "SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)"
                              : "SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)");
        st.setText("MODE", m);
        st.setText("FILEPATH1", path1);
        if (fileMode) {
            st.setText("FILEPATH2", path2);
        }
        st.open();
        result = st.fetch() && st.getInt("WBOOL") == 1;
        st.close();
        guard.commit();
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.ServerFileOperation", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    if (!wasConnected) {
        databaseDEF_.detach();
    }
    return result;
}

ServiceTarget TDM::serviceTarget() const {
    const ConnectionSettings& s = context_.connectionSettings;
    ServiceTarget target;
    if (!s.host.empty() && s.host != "127.0.0.1") {
        target.protocol = ServiceProtocol::Network;
        target.host = s.host;
    }
    target.user = s.user;
    target.password = s.password;
    return target;
}

bool TDM::AccDatInConnection(const std::string& folder) {
    const ConnectionSettings& s = context_.connectionSettings;
    try {
        // A separate probe attachment, so databaseDAT_ and its transactions are left untouched.
        Attachment probe;
        probe.attach(DatabaseName(s.kind, s.host, resolvedFolder(folder), dataSetFile()),
                     connectParams());
        Transaction tr(probe, TransactionKind::ReadCommitted);
        tr.start();
        // Our own data-set connection counts as another user as well: the
        // rebuild needs the file to itself.
        Statement st(tr, "SELECT COUNT(*) AS RECCNT FROM MON$ATTACHMENTS "
                         "WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$SYSTEM_FLAG=0");
        st.open();
        // True when any user attachment other than the probe exists. Errors give false; only
        // DbError is reported.
        const bool others = st.fetch() && st.getInt("RECCNT") > 0;
        st.close();
        tr.commit();
        return others;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.AccDatInConnection", "");
    } catch (const std::exception&) {
    }
    return false;
}

bool TDM::BackupFDB(const std::string& databaseFile, const std::string& backupFile,
                    const ServiceOutput& onLine) {
    const char* message = "データベースのバックアップに失敗しました。";
    try {
        DatabaseService service(serviceTarget());
        // An empty callback is replaced by a no-op, so the service always has something callable.
        service.backup(
            databaseFile, backupFile, onLine ? onLine : [](const std::string&) {});
        service.detach();
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.BackupFDB", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

// After the restore, the restored file is attached, every OPINF row is deleted, and the file is
// detached again. The previous DAT attachment is then restored when there was one.
bool TDM::RestoreFDB(const std::string& backupFile, const std::string& databaseFile,
                     const ServiceOutput& onLine) {
    const char* message = "データベースのリストアに失敗しました。";
    const bool datWasConnected = databaseDAT_.connected();
    const std::string datName = databaseDAT_.databaseName();
    try {
        {
            DatabaseService service(serviceTarget());
            service.restore(
                backupFile, databaseFile, onLine ? onLine : [](const std::string&) {});
            service.detach();
        }
        const ConnectionSettings& s = context_.connectionSettings;
        std::string name = ToNativePath(databaseFile);
        if (s.kind != kLocalConnection && !s.host.empty() && s.host != "127.0.0.1") {
            name = s.host + ":" + name;
        }
        databaseDAT_.attach(name, connectParams());
        {
            TransactionGuard guard(transactionDAT_);
            Statement st(transactionDAT_, "DELETE FROM OPINF");
            st.execute();
            guard.commit();
        }
        databaseDAT_.detach();
        if (datWasConnected) {
            databaseDAT_.attach(datName, connectParams());
        }
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.RestoreFDB", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

} // namespace verda
