#include "data/data_module.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/data_folder_parts.h"
#include "data/data_set_error.h"
#include "data/data_set_state_file.h"
#include "data/data_type_names.h"
#include "db/database_service.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace verda {

namespace {

constexpr std::int64_t kIoError = 335544344;
constexpr std::int64_t kBadConnectParameters = 335544325;
constexpr const char* kFileManFile = "ztfileman.fdb";

bool IsKnownTypeWord(std::string_view word) {
    return word == "文字" || word == "論理" || word == "日付" || word == "整数" || word == "金額";
}

std::string VersionText(std::int64_t major, std::int64_t minor1, std::int64_t minor2) {
    return std::to_string(major) + "." + std::to_string(minor1) + "." + std::to_string(minor2);
}

std::int64_t WholeNumber(Money amount) {
    return RoundYen(RoundingMode::HalfAwayFromZero, amount).truncatedYen();
}

} // namespace

DataModule::DataModule(AppContext& context, UserInteraction& ui)
    : context_(context), ui_(ui), reporter_(ui, context.fatalError,
                                            [this] {
                                                if (context_.requestTerminate) {
                                                    context_.requestTerminate();
                                                }
                                            }),
      systemTransaction_(systemDatabase_, TransactionKind::ReadCommitted),
      dataSetTransaction_(dataSetDatabase_, TransactionKind::ReadCommitted),
      dataSetSnapshotTransaction_(dataSetDatabase_, TransactionKind::Concurrency),
      dataSetStableTransaction_(dataSetDatabase_, TransactionKind::Consistency),
      fileManagerTransaction_(fileManagerDatabase_, TransactionKind::ReadCommitted) {}

DataModule::~DataModule() = default;

std::string DataModule::systemDatabaseFile() const {
    return context_.appInfo.zaimuDataDefFile;
}
std::string DataModule::dataSetFile() const {
    return context_.appInfo.zaimuDataFile;
}
std::string DataModule::dataInfoFile() const {
    return ChangeExtension(dataSetFile(), ".ini");
}

std::string DataModule::DatabaseName(std::uint8_t kind, std::string_view host,
                                     std::string_view folder, std::string_view file) {
    const std::string path = ToNativePath(JoinPath(folder, file));
    if (kind != kLocalConnection && host != "127.0.0.1") {
        return std::string(host) + ":" + path;
    }
    return path;
}

ConnectParams DataModule::connectParams() const {
    ConnectParams params;
    params.user = context_.connectionSettings.user;
    params.password = context_.connectionSettings.password;
    params.charset = "SJIS_0208";
    params.dialect = 3;
    return params;
}

std::string DataModule::resolvedHost(const std::string& host) const {
    return host.empty() ? context_.connectionSettings.host : host;
}

std::string DataModule::resolvedFolder(const std::string& folder) const {
    return folder.empty() ? context_.currentDataSet.dataFolder : folder;
}

ErrorReportFacts DataModule::errorReportFacts() const {
    ErrorReportFacts facts;
    facts.logFolder = context_.appFolders.logFolder;
    facts.installationFolder = context_.appFolders.installationFolder;
    facts.computerName = context_.appFolders.machineName;
    facts.operatorCode = context_.signedOnOperator.code;
    facts.serial = context_.installationSerial;
    facts.programVersion = context_.programVersion;
    facts.host = context_.connectionSettings.host;
    facts.databaseName = dataSetDatabase_.databaseName();
    facts.dataVersion = context_.currentDataSet.dataVersion;
    facts.connectionKind = context_.connectionSettings.kind;
    return facts;
}

void DataModule::ReportDbError(const DbError& error, std::string_view tag,
                               std::string_view message) {
    reporter_.reportDbError(errorReportFacts(), {error.statusCode(), error.sqlCode(), error.what()},
                            tag, message);
}

void DataModule::ShowErrorDetail(std::string_view message, std::string_view detail,
                                 MessageKind kind) {
    reporter_.showErrorDetail(message, detail, kind);
}

void DataModule::ReportFbError(const DbError& error, std::string_view message) {
    reporter_.reportFbError(errorReportFacts(), {error.statusCode(), error.sqlCode(), error.what()},
                            message);
}

bool DataModule::connectSystemDatabase(const std::string& host, std::uint8_t reportFlag) {
    if (systemDatabase_.connected()) {
        return true;
    }
    const ConnectionSettings& s = context_.connectionSettings;
    const std::string name =
        DatabaseName(s.kind, resolvedHost(host), s.systemFolder, systemDatabaseFile());
    if (reportFlag != 1) {
        systemDatabase_.attach(name, connectParams());
        return true;
    }
    const char* message = "システムデータベースの接続処理に失敗しました。";
    try {
        systemDatabase_.attach(name, connectParams());
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnAccDefConnected", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

bool DataModule::connectFileManager(const std::string& host) {
    const ConnectionSettings& s = context_.connectionSettings;
    try {
        const std::string file = JoinPath(s.systemFolder, kFileManFile);
        const bool exists =
            s.kind == kLocalConnection ? FileExists(file) : ServerFileOperation("FExist", file);
        if (!exists) {
            return false;
        }
        if (fileManagerDatabase_.connected()) {
            return true;
        }
        fileManagerDatabase_.attach(
            DatabaseName(s.kind, resolvedHost(host), s.systemFolder, kFileManFile),
            connectParams());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void DataModule::attachDataSet(const std::string& host, const std::string& folder) {
    const ConnectionSettings& s = context_.connectionSettings;
    dataSetDatabase_.attach(DatabaseName(s.kind, host, folder, dataSetFile()), connectParams());
}

bool DataModule::connectDataSet(const std::string& host, const std::string& folder,
                                bool markInUse) {
    dataSetDatabase_.detach();
    const std::string h = resolvedHost(host);
    const std::string f = resolvedFolder(folder);
    const char* message =
        "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または "
        "使用中の可能性がありますので接続パスを確認して下さい。";
    try {
        attachDataSet(h, f);
        if (markInUse) {
            DataSetStateFile info(*this);
            DataSetState rec = DataSetStateFile::Clear();
            // Facts that could not be read must not wipe those of the file.
            const bool factsRead = info.GetDataInfoRec(f, rec);
            rec.status = kDataStatusInUse;
            rec.opCode = context_.signedOnOperator.code;
            rec.operatorName = context_.signedOnOperator.name;
            if (context_.connectionSettings.kind == kLocalConnection) {
                info.WriteIniFile(f, rec,
                                  factsRead ? DataSetStateFile::Section::All
                                            : DataSetStateFile::Section::DataSts);
            }
        }
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnAccDatConnected", message);
        // A missing or locked file is no sign of damage.
        if (e.statusCode() != kIoError) {
            RunDataCheck(h, f, 0, 1);
        }
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

bool DataModule::disconnectDataSet(const std::string& folder, bool writeStatus, bool listUpdate) {
    const std::string f = resolvedFolder(folder);
    if (writeStatus || listUpdate) {
        DataSetStateFile info(*this);
        DataSetState rec = DataSetStateFile::Clear();
        const bool factsRead = info.GetDataInfoRec(f, rec);
        if (writeStatus) {
            rec.status = kDataStatusClosed;
            if (context_.connectionSettings.kind == kLocalConnection) {
                try {
                    info.WriteIniFile(f, rec,
                                      factsRead ? DataSetStateFile::Section::All
                                                : DataSetStateFile::Section::DataSts);
                } catch (const std::exception&) {
                    // The usage mark is bookkeeping; closing goes on without it.
                }
            }
        }
        if (listUpdate && dataListUpdate_) {
            dataListUpdate_(f, rec);
        }
    }
    dataSetDatabase_.detach();
    return true;
}

bool DataModule::readDataSetSettings() {
    const char* message = "基本情報の取得に失敗しました。\r";
    try {
        // Reads commit also when they fail.
        TransactionGuard guard(dataSetTransaction_, TransactionGuard::EndOnUnwind::Commit);
        DataSetSettings a;
        {
            Statement st(dataSetTransaction_, "SELECT * FROM ACCDEF1");
            st.open();
            if (!st.fetch()) {
                throw DataSetError("基本設定(ACCDEF1)のレコードが見つかりませんでした。");
            }
            auto integer = [&st](std::string_view column) {
                return st.hasColumn(column) ? st.getInt(column) : 0;
            };
            a.groupId = integer("GROUPID");
            a.dataListName = st.getText("ENTTEXT");
            a.dataType = integer("DATATYPE");
            a.codeType = integer("CODETYPE");
            a.tradeName = st.getText("SHOUGOU");
            a.fiscalYear = integer("NENDO");
            a.periodStart = st.getDate("KISHU");
            a.periodEnd = st.getDate("KIMATU");
            a.sime = integer("SIME");
            a.startMonth = integer("KAISINO");
            a.taxDefaultExclusive = integer("TAXDEFUH");
            a.taxKanni = integer("TAXKANNI");
            a.taxBusinessKind = integer("TAXJIGYOU");
            a.roundingMode = integer("SDAI_HASUU1");
            a.residualRoundingMode = integer("SDAI_HASUU2");
            a.expenseRoundingMode = integer("SDAI_HASUU3");
            a.serial = st.hasColumn("SERIAL") ? st.getText("SERIAL") : std::string();
            a.personInCharge = integer("TANTOU");
            a.scode1 = st.hasColumn("SCODE1") ? st.getText("SCODE1") : std::string();
            a.skana = st.hasColumn("SKANA") ? st.getText("SKANA") : std::string();
            a.siten = integer("SITEN");
            a.bumon = integer("BUMON");
            a.dataLock = integer("DATALOCK");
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
        a.periodStartSlot = a.startMonth >= 1 && a.startMonth <= 12 ? a.startMonth : 1;
        a.periodEndSlot = 12;

        std::vector<std::string> accounts = {"現金", "仮払消費税", "仮受消費税", "繰越利益剰余金",
                                             "諸口"};
        if (a.dataType == 1) {
            accounts.insert(accounts.end(), {"受取手形", "割引手形", "裏書手形"});
        } else if (a.dataType == 2) {
            accounts.insert(accounts.end(), {"事業主貸", "事業主借", "元入金"});
        } else if (a.dataType == 3 && a.codeType == 1) {
            accounts.insert(accounts.end(),
                            {"給料", "賞与", "賞与引当金繰入額", "退職給付費用", "前期繰越利益"});
        }
        {
            Statement st(dataSetTransaction_, "SELECT A.KCODE,K.USERCODE FROM ACCDEF2 A "
                                              "INNER JOIN KAMOKUMST K ON (A.KCODE=K.KCODE) "
                                              "WHERE A.KNAME=:NAME");
            for (const auto& name : accounts) {
                st.setText("NAME", name);
                st.open();
                if (st.fetch()) {
                    a.systemAccounts[name] = {st.getText("KCODE"), st.getText("USERCODE")};
                }
                st.close();
            }
        }

        auto integer = [this](const char* group, const char* code) {
            return StrToIntDef(dataSetVariable(group, code, "整数", "0"), 0);
        };
        const char* basic = "基本設定";
        a.importsPastDetails = integer(basic, "過去明細取り込み");
        try {
            a.mergeKind = integer(basic, "合算データ区分");
        } catch (const std::exception&) {
            a.mergeKind = 0;
        }
        a.mergeMemberCount = integer(basic, "合算データ数");
        a.ikkatsuZeinuki = integer(basic, "一括税抜処理");
        a.kamokuCodeDigits = integer(basic, "科目コード桁数");
        a.hojoCodeDigits = integer(basic, "補助コード桁数");
        a.bumonCodeDigits = integer(basic, "部門コード桁数");
        a.printPeriodKbn = integer(basic, "印刷用期間使用区分");
        a.printPeriodStart = integer(basic, "印刷用期間（期首）");
        a.printPeriodEnd = integer(basic, "印刷用期間（期末）");
        a.kobetsuGenkaKbn = integer(basic, "個別原価使用区分");
        a.kobetsuGenkaName = dataSetVariable(basic, "個別原価別名", "文字", "個別原価");
        a.kobetsuGenkaDigits = integer(basic, "個別原価コード桁数");
        a.useMyNumber = integer(basic, "＃USE");
        a.myNumberKey = dataSetVariable(basic, "＃KEY", "文字", "");
        a.myNumberValue = dataSetVariable(basic, "＃VALUE", "文字", "");
        a.dataPassword = dataSetVariable(basic, "データパスワード", "文字", "");
        a.dataPasswordV2 = dataSetVariable(basic, "データパスワードV2", "文字", "");
        a.transition250 = integer("減価償却設定", "250%定率法で償却する経過措置");
        a.transition200 = integer("減価償却設定", "200%定率法で償却する経過措置");
        a.cloudKbn = integer("通信設定", "クラウド区分");

        if (a.bumon != 0) {
            Statement st(dataSetTransaction_,
                         "SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST WHERE BCODE<>''");
            st.open();
            if (st.fetch()) {
                a.departmentCount = st.getInt("RECCNT");
            }
            st.close();
        }
        {
            Statement st(dataSetTransaction_, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION "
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

std::string DataModule::dataSetVariable(const std::string& group, const std::string& code,
                                        const std::string& typeWord,
                                        const std::string& defaultValue) {
    if (!IsKnownTypeWord(typeWord)) {
        throw DataSetError("Data Type Error");
    }
    TransactionGuard guard(dataSetTransaction_);
    Statement select(dataSetTransaction_,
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
    Statement insert(dataSetTransaction_, "INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) "
                                          "VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
    insert.setText("AGROUP", group);
    insert.setText("ACODE", code);
    insert.setText("ATYPE", typeWord);
    insert.setText("ATEXT", defaultValue);
    insert.execute();
    guard.commit();
    return defaultValue;
}

bool DataModule::IsPrivilegedOperator() {
    if (systemIniValue(20) == 1) {
        return true;
    }
    if (context_.signedOnOperator.officeFlag) {
        return true;
    }
    return context_.signedOnOperator.authorityLevel == 9;
}

bool DataModule::operatorMayUseDataSet() {
    if (IsPrivilegedOperator()) {
        return true;
    }
    try {
        TransactionGuard guard(dataSetTransaction_, TransactionGuard::EndOnUnwind::Commit);
        Statement st(dataSetTransaction_, "SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD "
                                          "INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE) "
                                          "WHERE OD.OPCODE=:OPCODE");
        st.setInt("OPCODE", context_.signedOnOperator.code);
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

std::string DataModule::readDataVersion() {
    std::string version = "0.0.0";
    try {
        if (dataSetTransaction_.active()) {
            dataSetTransaction_.commit();
        }
        dataSetTransaction_.start();
        Statement st(dataSetTransaction_, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
        st.open();
        if (st.fetch()) {
            version =
                VersionText(st.getInt64("MAJOR"), st.getInt64("MINOR1"), st.getInt64("MINOR2"));
        }
        st.close();
        dataSetTransaction_.commit();
        return version;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnGetDataBaseVer", "データベースのバージョンの取得に失敗しました。");
    } catch (const std::exception& e) {
        ShowErrorDetail("データベースのバージョンの取得に失敗しました。", e.what());
    }
    dataSetTransaction_.rollbackQuietly();
    return "0.0.0";
}

std::int32_t DataModule::systemIniValue(std::int32_t rec) {
    if (!systemDatabase_.connected()) {
        return 0;
    }
    try {
        TransactionGuard guard(systemTransaction_, TransactionGuard::EndOnUnwind::Commit);
        Statement st(systemTransaction_, "SELECT RESERVE1 FROM SYSTEMINI WHERE REC=:REC");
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

std::string DataModule::systemVariable(const std::string& name, const std::string& typeWord,
                                       const std::string& defaultValue, std::int32_t code) {
    const char* message = "システム共通変数の取得に失敗しました。";
    try {
        TransactionGuard guard(systemTransaction_);
        std::string value = ReadSysReg(systemTransaction_, name, typeWord, defaultValue, code);
        guard.commit();
        return value;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.funcGetSysReg", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return defaultValue;
}

bool DataModule::readOperatorSettings() {
    const char* message = "システム情報の取得に失敗しました。\rアプリケーションを終了します。";
    try {
        TransactionGuard guard(systemTransaction_);
        const std::int32_t opCode = context_.signedOnOperator.code;
        Statement select(systemTransaction_, "SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
        select.setInt("OPCODE", opCode);
        select.open();
        if (!select.fetch()) {
            Statement insert(systemTransaction_, "INSERT INTO SYSDEF(OPCODE) VALUES(:OPCODE)");
            insert.setInt("OPCODE", opCode);
            insert.execute();
            select.open();
            select.fetch();
        }
        OperatorSettings row;
        if (select.hasRow()) {
            row.dataDir = select.hasColumn("DATADIR") ? select.getText("DATADIR") : std::string();
            row.reserve4 = select.hasColumn("RESERVE4") ? select.getInt("RESERVE4") : 0;
        }
        select.close();

        const std::int32_t varCode = context_.connectionSettings.groupNumber * 10000 + 9999;
        const std::string check =
            ReadSysReg(systemTransaction_, "データ破損チェック区", "整数", "1", varCode);
        guard.commit();
        operatorSettings_ = row;
        dataCorruptionCheck_ = StrToIntDef(check, 0);
        return true;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnGetSysDef", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
    return false;
}

void DataModule::writeOperatorSettings() {
    const char* message =
        "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。";
    try {
        TransactionGuard guard(systemTransaction_);
        operatorSettings_.dataDir = context_.currentDataSet.dataFolder;
        Statement st(systemTransaction_, "UPDATE SYSDEF SET DATADIR=:DATADIR,RESERVE4=:RESERVE4 "
                                         "WHERE OPCODE=:OPCODE");
        st.setText("DATADIR", operatorSettings_.dataDir);
        st.setInt("RESERVE4", operatorSettings_.reserve4);
        st.setInt("OPCODE", context_.signedOnOperator.code);
        st.execute();
        guard.commit();
        return;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.fnPutSysDef", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
}

void DataModule::deleteSignOnRecord() {
    const char* message = "ログイン情報の削除に失敗しました。";
    try {
        TransactionGuard guard(systemTransaction_);
        Statement st(systemTransaction_, "DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
        st.setInt("OPCODE", context_.signedOnOperator.code);
        st.execute();
        guard.commit();
        return;
    } catch (const DbError& e) {
        ReportDbError(e, "TDM.DeleteLogonInfo", message);
    } catch (const std::exception& e) {
        ShowErrorDetail(message, e.what());
    }
}

void DataModule::readEraTable() {
    std::vector<EraRow> eras;
    try {
        TransactionGuard guard(systemTransaction_, TransactionGuard::EndOnUnwind::Commit);
        Statement count(systemTransaction_, "SELECT COUNT(*) AS RECCNT FROM GENGO");
        count.open();
        const int rows = count.fetch() ? count.getInt("RECCNT") : 0;
        count.close();
        if (rows > 0) {
            Statement st(systemTransaction_, "SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO "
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

bool DataModule::ValidateDatabase(int protocol, const std::string& host, const std::string& path) {
    const bool datWasConnected = dataSetDatabase_.connected();
    const std::string datName = dataSetDatabase_.databaseName();
    if (datWasConnected) {
        dataSetDatabase_.detach();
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
            dataSetDatabase_.attach(datName, connectParams());
        }
        return sound;
    } catch (const DbError& e) {
        return e.statusCode() == kBadConnectParameters || e.statusCode() == kIoError;
    } catch (const std::exception&) {
        return false;
    }
}

DataListPosition DataModule::findDataListPosition(const std::string& folder) {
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
        TransactionGuard guard(systemTransaction_, TransactionGuard::EndOnUnwind::Commit);
        Statement st(systemTransaction_, "SELECT REC FROM DATALIST "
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

std::int32_t DataModule::RunDataCheck(const std::string& host, const std::string& folder,
                                      std::uint8_t force, std::uint8_t silent) {
    if (force != 1 && dataCorruptionCheck_ != 1) {
        return 1;
    }
    if (!context_.dataCheckHook) {
        return 1;
    }
    return context_.dataCheckHook(host, folder, silent != 0);
}

bool DataModule::ServerFileOperation(const std::string& mode, const std::string& path1,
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
    const bool wasConnected = systemDatabase_.connected();
    if (!wasConnected && !connectSystemDatabase()) {
        return false;
    }
    const std::string message = "サーバーへのファイル操作(" + mode + ")に失敗しました。";
    bool result = false;
    try {
        TransactionGuard guard(systemTransaction_, TransactionGuard::EndOnUnwind::Commit);
        Statement st(systemTransaction_,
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
        systemDatabase_.detach();
    }
    return result;
}

ServiceTarget DataModule::serviceTarget() const {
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

bool DataModule::dataSetHasOtherUsers(const std::string& folder) {
    const ConnectionSettings& s = context_.connectionSettings;
    try {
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

bool DataModule::backupDatabase(const std::string& databaseFile, const std::string& backupFile,
                                const ServiceOutput& onLine) {
    const char* message = "データベースのバックアップに失敗しました。";
    try {
        DatabaseService service(serviceTarget());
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

bool DataModule::restoreDatabase(const std::string& backupFile, const std::string& databaseFile,
                                 const ServiceOutput& onLine) {
    const char* message = "データベースのリストアに失敗しました。";
    const bool datWasConnected = dataSetDatabase_.connected();
    const std::string datName = dataSetDatabase_.databaseName();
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
        dataSetDatabase_.attach(name, connectParams());
        {
            TransactionGuard guard(dataSetTransaction_);
            Statement st(dataSetTransaction_, "DELETE FROM OPINF");
            st.execute();
            guard.commit();
        }
        dataSetDatabase_.detach();
        if (datWasConnected) {
            dataSetDatabase_.attach(datName, connectParams());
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
