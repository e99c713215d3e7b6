/*
 * Keeps a data folder's state file in step with its data set. readDataSetFacts fills the data-set
 * facts of a DataSetState from the folder's database, attaching only when no connection is open.
 * readFile and writeFile move the record to and from the ini sections DATASTS and DATAINFO.
 * keepFileOnlyFacts carries the share state and journal counts, which the database read never
 * sets, from a record read from the file into a fresh one. setStatus reads the file, changes
 * STATUS and the operator, and writes DATASTS back, for local connections only.
 */
#include "data/data_set_state_file.h"

#include "common/ascii_case.h"
#include "common/text_number.h"
#include "data/app_context.h"
#include "data/data_set_settings_reader.h"
#include "data/database_connections.h"
#include "data/db_error_reporter.h"
#include "data/error_log_tags.h"
#include "data/report_failures.h"
#include "data/system_variables.h"
#include "db/statement.h"
#include "db/transaction_guard.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/sjis.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace verda {

namespace {

// A null date becomes an empty string; any other date is written as slash text.
std::string DateText(Date date) {
    return date.isNull() ? std::string() : date.toSlashText();
}

// Expects a query that names its count RECCNT; no row gives 0.
std::int32_t CountRows(Transaction& tr, const char* sql) {
    Statement st(tr, sql);
    st.open();
    const std::int32_t count = st.fetch() ? st.getInt("RECCNT") : 0;
    st.close();
    return count;
}

} // namespace

// For example, 5 and 2 give "Ver.5.2"; the third version part is left out.
std::string ProductVersionText(std::int32_t major, std::int32_t minor1) {
    return "Ver." + std::to_string(major) + "." + std::to_string(minor1);
}

// Every field at its default, so status and shareStatus are Closed and every number is 0.
DataSetState DataSetStateFile::clear() {
    return DataSetState{};
}

// Copies the fields only the state file knows from file into rec, leaving the rest of rec as read
// from the database.
void DataSetStateFile::keepFileOnlyFacts(const DataSetState& file, DataSetState& rec) {
    rec.shareStatus = file.shareStatus;
    rec.shareOpCode = file.shareOpCode;
    rec.shareOperator = file.shareOperator;
    rec.journalCount = file.journalCount;
    rec.totalJournalCount = file.totalJournalCount;
}

std::string DataSetStateFile::iniPath(const std::string& folder) const {
    return JoinPath(folder, connections_.dataInfoFile());
}

bool DataSetStateFile::readDataSetFacts(const std::string& folder, DataSetState& rec, bool report) {
    const char* message = "基本情報の取得に失敗しました。\r(iniファイル)";
    Attachment& dat = connections_.dataSetDatabase();
    // Whether this call must attach and later detach; a connection already open is used as it is
    // and stays open.
    const bool connectedHere = !dat.connected();
    bool read = false;
    try {
        // report is passed on to ReportFailuresIf, which decides whether a failure reaches
        // reporter_; either way a failure leaves read false.
        read = ReportFailuresIf(
            report, reporter_, error_log_tag::kDataSetStateRead, message, false, [&] {
                if (connectedHere) {
                    const ConnectionSettings& s = context_.connectionSettings;
                    dat.attach(DatabaseConnections::databaseName(s.kind, s.host, folder,
                                                                 connections_.dataSetFile()),
                               connections_.connectParams());
                }
                Transaction& tr = connections_.dataSetTransaction();
                {
                    TransactionGuard guard(tr, TransactionGuard::EndOnUnwind::Commit);
                    {
                        Statement st(tr,
                                     "SELECT ENTTEXT,DATATYPE,CODETYPE,SCODE1,SKANA,SHOUGOU,TANTOU,"
                                     "NENDO,KISHU,KIMATU,SITEN,BUMON,DATALOCK FROM ACCDEF1 "
                                     "WHERE REC=1");
                        st.open();
                        // The names go into the state file and the data
                        // list: a byte they cannot hold is named.
                        if (st.fetch()) {
                            // Fields outside this query, such as status, share state and journal
                            // counts, keep what the caller put in rec; without a REC=1 row these
                            // keep theirs too.
                            rec.dataListName = Accdef1Text(st, "ENTTEXT");
                            rec.dataType = st.getInt("DATATYPE");
                            rec.codeType = st.getInt("CODETYPE");
                            rec.code = Accdef1Text(st, "SCODE1");
                            rec.kana = Accdef1Text(st, "SKANA");
                            rec.tradeName = Accdef1Text(st, "SHOUGOU");
                            rec.personInCharge = st.getInt("TANTOU");
                            rec.fiscalYear = st.getInt("NENDO");
                            rec.periodStart = DateText(st.getDate("KISHU"));
                            rec.periodEnd = DateText(st.getDate("KIMATU"));
                            rec.branchSwitch = st.getInt("SITEN");
                            rec.departmentSwitch = st.getInt("BUMON");
                            rec.updateLock = st.getInt("DATALOCK");
                        }
                        st.close();
                    }
                    // Counted only when the switch is on, otherwise 0; SITEN 0 gives branchCount 0
                    // without a query.
                    rec.branchCount = rec.branchSwitch > 0
                                          ? CountRows(tr, "SELECT COUNT(SCODE) AS RECCNT FROM "
                                                          "SISETUMST WHERE SCODE<>''")
                                          : 0;
                    rec.departmentCount = rec.departmentSwitch > 0
                                              ? CountRows(tr, "SELECT COUNT(BCODE) AS RECCNT FROM "
                                                              "BUMONMST WHERE BCODE<>''")
                                              : 0;
                    {
                        Statement st(tr, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1 "
                                         "ORDER BY MAJOR,MINOR1,MINOR2");
                        st.open();
                        if (st.fetch()) {
                            rec.versionMajor = st.getInt("MAJOR");
                            rec.versionMinor1 = st.getInt("MINOR1");
                            rec.versionMinor2 = st.getInt("MINOR2");
                            rec.version2 = ProductVersionText(rec.versionMajor, rec.versionMinor1);
                        }
                        st.close();
                    }
                    {
                        DataSetVariableReader variables = variables_.dataSetVariableReader();
                        // The cast keeps only the low byte of the stored integer.
                        rec.mergeKind = static_cast<std::uint8_t>(StrToIntDef(
                            variables.read("基本設定", "合算データ区分", "整数", "0"), 0));
                        rec.useMyNumber = static_cast<std::uint8_t>(
                            StrToIntDef(variables.read("基本設定", "＃USE", "整数", "0"), 0));
                    }
                    guard.commit();
                }
                // A data set without a name is listed under its trade name.
                if (rec.dataListName.empty()) {
                    rec.dataListName = rec.tradeName;
                }
                // Detached here on success; the failure path detaches after the catch.
                if (connectedHere) {
                    dat.detach();
                }
                return true;
            });
    } catch (const std::exception&) {
        read = false;
    }
    if (!read && connectedHere) {
        dat.detach();
    }
    return read;
}

DataSetState DataSetStateFile::readFile(const std::string& folder) const {
    DataSetState rec = clear();
    try {
        const IniFile ini(iniPath(folder));
        // A missing key gives Closed (code 1) for both states and 0 or empty for the other fields.
        rec.status = DataStatusFromCode(ini.readInteger("DATASTS", "STATUS", 1));
        rec.opCode = ini.readInteger("DATASTS", "OPCODE", 0);
        rec.operatorName = ini.readString("DATASTS", "OPERATOR", "");
        rec.shareStatus = DataStatusFromCode(ini.readInteger("DATASTS", "SHARE_STATUS", 1));
        rec.shareOpCode = ini.readInteger("DATASTS", "SHARE_OPCODE", 0);
        rec.shareOperator = ini.readString("DATASTS", "SHARE_OPERATOR", "");
        rec.updateLock = ini.readInteger("DATASTS", "UPDATE_LOCK", 0);

        rec.dataListName = ini.readString("DATAINFO", "DATALISTNAME", "");
        rec.code = ini.readString("DATAINFO", "CODE", "");
        rec.dataType = ini.readInteger("DATAINFO", "DATAKBN", 0);
        rec.codeType = ini.readInteger("DATAINFO", "CODEKBN", 0);
        rec.tradeName = ini.readString("DATAINFO", "SHOUGOU", "");
        rec.kana = ini.readString("DATAINFO", "KANA", "");
        rec.fiscalYear = ini.readInteger("DATAINFO", "NENDO", 0);
        rec.periodStart = ini.readString("DATAINFO", "KISHU", "");
        rec.periodEnd = ini.readString("DATAINFO", "KIMATU", "");
        rec.personInCharge = ini.readInteger("DATAINFO", "TANTO", 0);
        rec.branchSwitch = ini.readInteger("DATAINFO", "SITEN", 0);
        rec.branchCount = ini.readInteger("DATAINFO", "SITENCNT", 0);
        rec.departmentSwitch = ini.readInteger("DATAINFO", "BUMON", 0);
        rec.departmentCount = ini.readInteger("DATAINFO", "BUMONCNT", 0);
        rec.journalCount = ini.readInteger("DATAINFO", "SIWAKE", 0);
        rec.totalJournalCount = ini.readInteger("DATAINFO", "TOTALSIWAKE", 0);
        const std::string version = ini.readString("DATAINFO", "VERSION1", "");
        // VERSION1 is split at the dots: "12.3.4" gives 12, 3 and 4; "12" gives 12 and leaves the
        // others 0; a non-numeric part reads as 0.
        std::int32_t* parts[] = {&rec.versionMajor, &rec.versionMinor1, &rec.versionMinor2};
        std::size_t start = 0;
        for (std::int32_t* part : parts) {
            // start passes the end once the text has run out of dots, so the later parts keep
            // their cleared 0.
            if (start > version.size()) {
                break;
            }
            const std::size_t dot = std::min(version.find('.', start), version.size());
            *part = StrToIntDef(version.substr(start, dot - start), 0);
            start = dot + 1;
        }
        rec.version2 = ini.readString("DATAINFO", "VERSION2", "");
        rec.mergeKind = static_cast<std::uint8_t>(ini.readInteger("DATAINFO", "GASSANKBN", 0));
        rec.useMyNumber = static_cast<std::uint8_t>(ini.readInteger("DATAINFO", "USEMYNUMBER", 0));
    } catch (const std::exception&) {
        return clear();
    }
    // Same fallback as readDataSetFacts: an empty list name takes the trade name.
    if (rec.dataListName.empty()) {
        rec.dataListName = rec.tradeName;
    }
    return rec;
}

namespace {

/// A text as one line of the state file: each line break (CR LF, CR or LF)
/// becomes a space, since a value cannot span lines.
std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CR followed by an LF counts as one break, so "a\r\nb\rc" becomes "a b c" with one
            // space each.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            line += ' ';
            continue;
        }
        line += text[i];
    }
    return line;
}

} // namespace

void DataSetStateFile::writeFile(const std::string& folder, const DataSetState& rec,
                                 Section section) const {
    IniFile ini(iniPath(folder));
    // Section::DataInfo skips this block and Section::DataSts skips the next one, so any other
    // value writes both.
    if (section != Section::DataInfo) {
        // Erasing the section first drops keys this write leaves out: an opCode of 0 leaves no
        // OPCODE or OPERATOR, and readFile then gives 0 and an empty name.
        ini.eraseSection("DATASTS");
        ini.writeInteger("DATASTS", "STATUS", DataStatusCode(rec.status));
        if (rec.opCode != 0) {
            ini.writeInteger("DATASTS", "OPCODE", rec.opCode);
            ini.writeString("DATASTS", "OPERATOR", OneLine(rec.operatorName));
        }
        ini.writeInteger("DATASTS", "SHARE_STATUS", DataStatusCode(rec.shareStatus));
        // SHARE_OPCODE is left out when 0, while SHARE_OPERATOR is always written.
        if (rec.shareOpCode != 0) {
            ini.writeInteger("DATASTS", "SHARE_OPCODE", rec.shareOpCode);
        }
        ini.writeString("DATASTS", "SHARE_OPERATOR", OneLine(rec.shareOperator));
        ini.writeInteger("DATASTS", "UPDATE_LOCK", rec.updateLock);
    }
    if (section != Section::DataSts) {
        ini.eraseSection("DATAINFO");
        ini.writeString("DATAINFO", "DATALISTNAME", OneLine(rec.dataListName));
        ini.writeString("DATAINFO", "CODE", OneLine(rec.code));
        ini.writeInteger("DATAINFO", "DATAKBN", rec.dataType);
        ini.writeInteger("DATAINFO", "CODEKBN", rec.codeType);
        ini.writeString("DATAINFO", "SHOUGOU", OneLine(rec.tradeName));
        ini.writeString("DATAINFO", "KANA", OneLine(rec.kana));
        ini.writeInteger("DATAINFO", "NENDO", rec.fiscalYear);
        ini.writeString("DATAINFO", "KISHU", OneLine(rec.periodStart));
        ini.writeString("DATAINFO", "KIMATU", OneLine(rec.periodEnd));
        ini.writeInteger("DATAINFO", "TANTO", rec.personInCharge);
        ini.writeInteger("DATAINFO", "SITEN", rec.branchSwitch);
        ini.writeInteger("DATAINFO", "SITENCNT", rec.branchCount);
        ini.writeInteger("DATAINFO", "BUMON", rec.departmentSwitch);
        ini.writeInteger("DATAINFO", "BUMONCNT", rec.departmentCount);
        ini.writeInteger("DATAINFO", "SIWAKE", rec.journalCount);
        ini.writeInteger("DATAINFO", "TOTALSIWAKE", rec.totalJournalCount);
        // Written in the dotted form that readFile splits back into three parts.
        ini.writeString("DATAINFO", "VERSION1",
                        std::to_string(rec.versionMajor) + "." + std::to_string(rec.versionMinor1) +
                            "." + std::to_string(rec.versionMinor2));
        ini.writeString("DATAINFO", "VERSION2", OneLine(rec.version2));
        ini.writeInteger("DATAINFO", "GASSANKBN", rec.mergeKind);
        ini.writeInteger("DATAINFO", "USEMYNUMBER", rec.useMyNumber);
    }
    ini.flush();
}

void DataSetStateFile::setStatus(const std::string& folder, DataStatus status, bool withOperator) {
    // For any connection kind other than Local, nothing is read or written.
    if (context_.connectionSettings.kind != ConnectionKind::Local) {
        return;
    }
    try {
        // An unreadable file gives a cleared record. Only DATASTS is rewritten, so the file's
        // DATAINFO stays as it was.
        DataSetState rec = readFile(folder);
        rec.status = status;
        // Without the operator, opCode 0 makes writeFile leave OPCODE and OPERATOR out.
        rec.opCode = withOperator ? context_.signedOnOperator.code : 0;
        rec.operatorName = withOperator ? context_.signedOnOperator.name : std::string();
        // Any std::exception from the read or the write is swallowed by the catch below, so the
        // status change is simply skipped.
        writeFile(folder, rec, Section::DataSts);
    } catch (const std::exception&) {
        // The state file is bookkeeping; a folder that refuses it is left alone.
    }
}

} // namespace verda
