/*
 * Builds a demo installation of the accounting system in an empty folder, from the tables that
 * Names, Operators, Accounts, DataSets and the ini and registry entry lists return.
 * BuildDemoInstallation first checks the root and lays out the root-relative paths in a
 * DemoInstallation. It then writes AppInfo.ini and reads it back through LoadAppInfo, so that the
 * remaining folders and file names come from the same settings the program reads. After that it
 * writes the registry store, the local and series settings and a shell environment file. It
 * creates the system and file-manager databases and fills the system database with operators and
 * data list rows. Each data-set database is then copied from one empty template and filled, and
 * its state file is written. inst.dataSets is built in the order of DataSets(), and later loops
 * pair the two by index. With a server, database names carry a "server:" prefix, and file copies
 * and deletion go through the system database's FILEOPERATION procedure.
 */
#include "demo/demo_installation.h"

#include "app/app_info.h"
#include "data/data_set_state_file.h"
#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_content.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "schema/accounting_schema.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace verda::demo {
namespace {

namespace fs = std::filesystem;

// The wizard's program file name; LoadAppInfo only looks at its folder.
constexpr const char* kProgramName = "verda-rendo";
// Written below the ini folder as the series settings file.
constexpr const char* kSeriesSettingsName = "Verda.ini";
// Section of the series settings that WriteSeriesSettings fills.
constexpr const char* kSeriesSection = "SYOTOKUZEI_G";
// Placed in the documents folder and stored as EXPORTFILE of the series settings.
constexpr const char* kExportFileName = "減価償却.xml";

// A nullptr gives a null Date; unparsable text throws logic_error, because it can only come from
// the compiled-in demo tables.
Date DateOf(const char* text) {
    if (text == nullptr) {
        return Date();
    }
    std::optional<Date> date = Date::parse(text);
    if (!date) {
        throw std::logic_error(std::string("demo content holds a bad date: ") + text);
    }
    return *date;
}

// Binds SQL NULL for a nullptr date, otherwise the parsed date, so null dates in the tables stay
// null in the database.
void SetDateOrNull(Statement& st, std::string_view name, const char* text) {
    if (text == nullptr) {
        st.setNull(name);
        return;
    }
    st.setDate(name, DateOf(text));
}

Money Yen(std::int64_t yen) {
    return Money::fromYen(yen);
}

// Consumption tax rate in percent on the day of a purchase.
int ConsumptionTaxPercent(Date day) {
    // Steps through the rate boundaries in date order, e.g. 2016/05/01 gives 8 and 2019/10/01
    // gives 10; a null date or one before 1989/04/01 gives 0.
    if (day.isNull() || day < Date::ymd(1989, 4, 1)) {
        return 0;
    }
    if (day < Date::ymd(1997, 4, 1)) {
        return 3;
    }
    if (day < Date::ymd(2014, 4, 1)) {
        return 5;
    }
    if (day < Date::ymd(2019, 10, 1)) {
        return 8;
    }
    return 10;
}

// Joins the three version parts with dots; the defaults of DemoDataSetDef give "9.1.2".
std::string VersionText(const DemoDataSetDef& def) {
    return std::to_string(def.versionMajor) + "." + std::to_string(def.versionMinor1) + "." +
           std::to_string(def.versionMinor2);
}

// The product version shown beside the data version, in the data list and
// the state file alike, as the program derives it when it refreshes a row.
std::string ProductVersionText(const DemoDataSetDef& def) {
    // Only the major and first minor parts reach the shared derivation; the second minor part
    // plays no part in the product version text.
    return verda::ProductVersionText(def.versionMajor, def.versionMinor1);
}

// Wraps the text in single quotes and turns each quote inside into '\'' (close, escaped quote,
// reopen), e.g. it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Any failure to create the folder aborts the whole build with runtime_error.
void MakeFolder(const std::string& path) {
    if (!CreateFolders(path)) {
        throw std::runtime_error("cannot create the folder " + path);
    }
}

// Turns the given folder into an absolute, normalized path without a trailing separator and
// creates it when missing. An empty argument, an existing non-folder or a non-empty folder throws
// instead.
std::string PrepareRoot(const std::string& folder) {
    if (folder.empty()) {
        throw std::runtime_error("no folder given for the demo installation");
    }
    fs::path root = fs::absolute(fs::path(folder)).lexically_normal();
    std::string text = WithoutTrailingSeparator(root.string());
    std::error_code ec;
    if (fs::exists(root, ec)) {
        if (!fs::is_directory(root, ec)) {
            throw std::runtime_error(text + " exists and is not a folder");
        }
        // An error while checking for contents counts as not empty, so the build never writes into
        // a folder it could not inspect.
        if (!fs::is_empty(root, ec) || ec) {
            throw std::runtime_error(text +
                                     " is not empty; the demo installation needs an empty folder");
        }
    }
    MakeFolder(text);
    return text;
}

// Writes the entries in table order and flushes once at the end.
void WriteAppInfo(const std::string& path) {
    IniFile ini(path);
    for (const IniEntry& e : AppInfoEntries()) {
        ini.writeString(e.section, e.key, e.value);
    }
    ini.flush();
}

// info.regKey comes from the AppInfo.ini read back by LoadAppInfo, so this must run after that
// call. The other entries carry their full key path in the section field.
void WriteRegistry(const std::string& path, const ApplicationInfo& info) {
    RegistryStore store(path);
    const DemoNames& names = Names();
    std::string key = info.regKey + "\\" + names.productSubKey;
    store.writeString(key, "Product", names.productName);
    store.writeString(key, "Version", names.productVersion);
    for (const IniEntry& e : OtherRegistryEntries()) {
        store.writeString(e.section, e.key, e.value);
    }
    store.flush();
}

// The local settings file as the accounting system's default writer lays it
// out, pointing the local connection at the demo's system folder. It holds
// the database password: readable by its owner only.
void WriteLocalSettings(const DemoInstallation& inst) {
    IniFile ini(inst.localSettingsFile);
    const DemoNames& names = Names();
    ini.writeString("APPLICATION", "TOP", "0");
    ini.writeString("APPLICATION", "LEFT", "0");
    ini.writeString("APPLICATION", "WIDTH", "1024");
    ini.writeString("APPLICATION", "HEIGHT", "738");
    // With a server, CONNECT is 1 and the server section gets the system folder too; the local
    // section always points at the system folder.
    const bool server = !inst.server.empty();
    ini.writeString("APPLICATION", "CONNECT", server ? "1" : "0");
    ini.writeString("LOCAL", "HOSTNAME", "");
    ini.writeString("LOCAL", "GOGLOBAL", "NO");
    ini.writeString("LOCAL", "GROUP", "NO");
    ini.writeString("LOCAL", "SYSDIR", inst.systemFolder);
    ini.writeString("LOCAL", "USER", names.dbUser);
    ini.writeString("LOCAL", "PASSWORD", names.dbPassword);
    ini.writeString("SERVER", "HOSTNAME", inst.server);
    ini.writeString("SERVER", "GOGLOBAL", "NO");
    ini.writeString("SERVER", "GROUP", "NO");
    ini.writeString("SERVER", "SYSDIR", server ? inst.systemFolder : std::string());
    ini.writeString("SERVER", "USER", names.dbUser);
    ini.writeString("SERVER", "PASSWORD", names.dbPassword);
    ini.flush(FilePermissions::OwnerOnly);
}

void WriteSeriesSettings(const DemoInstallation& inst) {
    IniFile ini(inst.seriesSettingsFile);
    // DATA is left empty, and KOMONSAKI takes the trade name of the first data set, so DataSets()
    // must not be empty.
    ini.writeString(kSeriesSection, "DATA", "");
    ini.writeString(kSeriesSection, "KOMONSAKI", DataSets().front().SHOUGOU);
    ini.writeString(kSeriesSection, "EXPORTFILE", JoinPath(inst.documentsFolder, kExportFileName));
    ini.flush();
}

void WriteEnvFile(const DemoInstallation& inst) {
    // Header comment lines show how to source the file, followed by one quoted export line per
    // variable of environment(); the file is replaced atomically.
    std::string text = "# Environment of the demo installation in " + inst.root +
                       ".\n# Source it before starting a program on the installation:\n"
                       "#     . " +
                       ShellQuoted(inst.envFile) + "\n";
    for (const auto& [name, value] : inst.environment()) {
        text += "export " + name + "=" + ShellQuoted(value) + "\n";
    }
    WriteFileAtomically(inst.envFile, text);
}

// Looks up a content operator by its number within the group; a missing number is a fault in the
// tables and throws logic_error.
const DemoOperatorDef& OperatorDef(std::int32_t number) {
    for (const DemoOperatorDef& op : Operators()) {
        if (op.OPCODE == number) {
            return op;
        }
    }
    throw std::logic_error("demo content lacks operator " + std::to_string(number));
}

// Operator code as stored in rights rows and the state file: the group number times 10000 plus the
// number, e.g. group 3 and number 20 give 30020.
std::int32_t OperatorCode(std::int32_t number) {
    return Names().groupId * 10000 + number;
}

// Data list columns shared by DATALIST and CHILD_DATALIST.
void BindDataListRow(Statement& st, const DemoDataSetDef& def, const std::string& folder) {
    st.setInt("REC", def.REC);
    st.setInt("GROUPID", Names().groupId);
    st.setText("PASNAME", folder);
    st.setText("ENTTEXT", def.ENTTEXT);
    st.setText("SHOUGOU", def.SHOUGOU);
    st.setInt("NETDRIVE", 0);
    st.setInt("DATATYPE", def.DATATYPE);
    st.setInt("CODETYPE", def.CODETYPE);
    st.setInt("NENDO", def.NENDO);
    SetDateOrNull(st, "KISHU", def.KISHU);
    SetDateOrNull(st, "KIMATU", def.KIMATU);
    st.setInt("DATALOCK", 0);
    st.setInt("KYOYULOCK", 0);
    st.setInt("TANTOU", def.TANTOU);
    // An unused area gets zero version parts and an empty version text, since it has no database
    // to carry a version.
    bool area = def.emptyArea;
    st.setInt("VER_MAJOR", area ? 0 : def.versionMajor);
    st.setInt("VER_MINOR1", area ? 0 : def.versionMinor1);
    st.setInt("VER_MINOR2", area ? 0 : def.versionMinor2);
    st.setText("VER_TEXT", area ? "" : ProductVersionText(def));
    st.setInt("GASSAN", def.GASSAN);
    st.setText("DATACODE", def.DATACODE);
    // A damaged data set is flagged with DATA_STATUS 1, matching the STATUS 10 that WriteStateFile
    // writes for it.
    st.setInt("DATA_STATUS", def.damaged ? 1 : 0);
    st.setText("YOBI1", "");
    st.setText("YOBI2", "");
    st.setText("YOBI3", "");
    st.setInt("UPDATE_LOCK", def.UPDATE_LOCK);
}

// Everything goes in one transaction that is committed only at the end, so an insert that throws
// leaves no commit behind.
void FillSystemDatabase(const DemoInstallation& inst) {
    Attachment db;
    db.attach(inst.databaseName(inst.systemDatabase), inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();

    // OPERATOR rows store the plain number within the group next to GROUPID, while rights rows use
    // the combined OperatorCode.
    Statement op(tr, "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, PASWORD, JOBLEVEL, JIMUSHO, "
                     "OKINIIRI, MYNUMBER_ADM) VALUES (:GROUPID, :OPCODE, :OPNAME, :PASWORD, "
                     ":JOBLEVEL, :JIMUSHO, '', :MYNUMBER_ADM)");
    for (const DemoOperatorDef& o : Operators()) {
        op.setInt("GROUPID", Names().groupId);
        op.setInt("OPCODE", o.OPCODE);
        op.setText("OPNAME", o.OPNAME);
        op.setText("PASWORD", o.PASWORD);
        op.setInt("JOBLEVEL", o.JOBLEVEL);
        op.setInt("JIMUSHO", o.JIMUSHO);
        op.setInt("MYNUMBER_ADM", o.MYNUMBER_ADM);
        op.execute();
    }

    // Record 20: the rights check is on.
    tr.executeImmediate("INSERT INTO SYSTEMINI (REC, RESERVE1) VALUES (20, 0)");

    // One column list serves both data list tables, so BindDataListRow binds the same parameter
    // names in either statement.
    const char* columns = "REC, GROUPID, PASNAME, ENTTEXT, SHOUGOU, NETDRIVE, DATATYPE, CODETYPE, "
                          "NENDO, KISHU, KIMATU, DATALOCK, KYOYULOCK, TANTOU, VER_MAJOR, "
                          "VER_MINOR1, VER_MINOR2, VER_TEXT, GASSAN, DATACODE, DATA_STATUS, YOBI1, "
                          "YOBI2, YOBI3, UPDATE_LOCK";
    const char* values = ":REC, :GROUPID, :PASNAME, :ENTTEXT, :SHOUGOU, :NETDRIVE, :DATATYPE, "
                         ":CODETYPE, :NENDO, :KISHU, :KIMATU, :DATALOCK, :KYOYULOCK, :TANTOU, "
                         ":VER_MAJOR, :VER_MINOR1, :VER_MINOR2, :VER_TEXT, :GASSAN, :DATACODE, "
                         ":DATA_STATUS, :YOBI1, :YOBI2, :YOBI3, :UPDATE_LOCK";
    Statement top(tr,
                  std::string("INSERT INTO DATALIST (") + columns + ") VALUES (" + values + ")");
    // Member rows add ROWNO in front of the shared columns.
    Statement child(tr, std::string("INSERT INTO CHILD_DATALIST (ROWNO, ") + columns +
                            ") VALUES (:ROWNO, " + values + ")");
    const std::vector<DemoDataSet>& sets = inst.dataSets;
    // sets[i] and DataSets()[i] describe the same data set because DescribeFolders built sets in
    // table order. Rows with ROWNO 0 go to DATALIST and members to CHILD_DATALIST; unused areas
    // get rows too.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const DemoDataSetDef& def = DataSets()[i];
        if (def.ROWNO == 0) {
            BindDataListRow(top, def, sets[i].folder);
            top.execute();
            continue;
        }
        BindDataListRow(child, def, sets[i].folder);
        child.setInt("ROWNO", def.ROWNO);
        child.execute();
    }
    tr.commit();
}

// Writes the single basic settings row (REC 1, SIME 99); it needs a period, so it is only called
// for data sets that are not unused areas.
void InsertBasicSettings(Transaction& tr, const DemoDataSetDef& def) {
    Statement st(tr, "INSERT INTO ACCDEF1 (REC, GROUPID, ENTTEXT, DATATYPE, CODETYPE, SHOUGOU, "
                     "NENDO, KISHU, KIMATU, SIME, KAISINO, TAXDEFUH, SDAI_HASUU1, SDAI_HASUU2, "
                     "SDAI_HASUU3, TANTOU, GYOUSHU, SCODE1, SKANA, POST, ADD1, TEL, AO_ADD1, "
                     "AO_KANA, AO_SIMEI, AO_GYOUSHU, AO_YAGO, AO_TEL, ZKISHU, KAISI) VALUES (1, "
                     ":GROUPID, :ENTTEXT, :DATATYPE, :CODETYPE, :SHOUGOU, :NENDO, :KISHU, "
                     ":KIMATU, 99, :KAISINO, :TAXDEFUH, :SDAI_HASUU1, :SDAI_HASUU2, :SDAI_HASUU3, "
                     ":TANTOU, :GYOUSHU, :SCODE1, :SKANA, :POST, :ADD1, :TEL, :AO_ADD1, :AO_KANA, "
                     ":AO_SIMEI, :AO_GYOUSHU, :AO_YAGO, :AO_TEL, :ZKISHU, :KAISI)");
    Date periodStart = DateOf(def.KISHU);
    bool individual = def.DATATYPE == 2;
    st.setInt("GROUPID", Names().groupId);
    st.setText("ENTTEXT", def.ENTTEXT);
    st.setInt("DATATYPE", def.DATATYPE);
    st.setInt("CODETYPE", def.CODETYPE);
    st.setText("SHOUGOU", def.SHOUGOU);
    st.setInt("NENDO", def.NENDO);
    st.setDate("KISHU", periodStart);
    st.setDate("KIMATU", DateOf(def.KIMATU));
    // The period's first month, e.g. 4 for a fiscal year starting in April.
    st.setInt("KAISINO", periodStart.month());
    st.setInt("TAXDEFUH", def.TAXDEFUH);
    st.setInt("SDAI_HASUU1", def.SDAI_HASUU1);
    st.setInt("SDAI_HASUU2", def.SDAI_HASUU2);
    st.setInt("SDAI_HASUU3", def.SDAI_HASUU3);
    st.setInt("TANTOU", def.TANTOU);
    st.setText("GYOUSHU", def.GYOUSHU);
    st.setText("SCODE1", def.DATACODE);
    st.setText("SKANA", def.SKANA);
    st.setText("POST", def.POST);
    st.setText("ADD1", def.ADD1);
    st.setText("TEL", def.TEL);
    // The blue-return header copies of address, trade, trade name and phone are filled only for
    // individuals (DATATYPE 2) and left blank otherwise.
    st.setText("AO_ADD1", individual ? def.ADD1 : "");
    st.setText("AO_KANA", def.AO_KANA);
    st.setText("AO_SIMEI", def.AO_SIMEI);
    st.setText("AO_GYOUSHU", individual ? def.GYOUSHU : "");
    st.setText("AO_YAGO", individual ? def.SHOUGOU : "");
    st.setText("AO_TEL", individual ? def.TEL : "");
    // The first year of a business has no previous period.
    if (def.NENDO > 1) {
        // One year before the period start, e.g. 2025/01/01 gives 2024/01/01.
        st.setDate("ZKISHU", periodStart.addMonths(-12));
    }
    st.setDate("KAISI", periodStart);
    st.execute();
}

// Accounts with dataType 0 go into every data set, others only into data sets of that DATATYPE;
// system accounts are also entered in ACCDEF2.
void InsertAccounts(Transaction& tr, const DemoDataSetDef& def) {
    Statement master(tr, "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (:KCODE, "
                         ":USERCODE, :KNAME)");
    Statement system(tr, "INSERT INTO ACCDEF2 (KNAME, KCODE) VALUES (:KNAME, :KCODE)");
    for (const DemoAccount& a : Accounts()) {
        if (a.dataType != 0 && a.dataType != def.DATATYPE) {
            continue;
        }
        master.setText("KCODE", a.KCODE);
        master.setText("USERCODE", a.USERCODE);
        master.setText("KNAME", a.KNAME);
        master.execute();
        if (!a.systemAccount) {
            continue;
        }
        system.setText("KNAME", a.KNAME);
        system.setText("KCODE", a.KCODE);
        system.execute();
    }
    // A single head office and a single common department, both with an empty code; the rights
    // rows below refer to that empty branch code.
    tr.executeImmediate("INSERT INTO SISETUMST (SCODE, SNAME) VALUES ('', '本店')");
    tr.executeImmediate("INSERT INTO BUMONMST (BCODE, BNAME) VALUES ('', '共通')");
}

// Each variable is stored as decimal text; the merge variables depend on GASSAN, and the two
// declining-balance switches are always written.
void InsertVariables(Transaction& tr, const DemoDataSetDef& def) {
    Statement st(tr, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES (:AGROUP, :ACODE, "
                     "'整数', :ATEXT)");
    auto put = [&st](const char* group, const char* code, std::int32_t value) {
        st.setText("AGROUP", group);
        st.setText("ACODE", code);
        st.setText("ATEXT", std::to_string(value));
        st.execute();
    };
    if (def.withMergeVariable) {
        // Only the merged parent (GASSAN 1) is marked 1; members (GASSAN 10) and ordinary data
        // sets get 0.
        put("基本設定", "合算データ区分", def.GASSAN == 1 ? 1 : 0);
    }
    // The member count exists only for the merged parent.
    if (def.GASSAN == 1) {
        put("基本設定", "合算データ数", def.mergedMemberCount);
    }
    put("減価償却設定", "250%定率法で償却する経過措置", def.switch250);
    put("減価償却設定", "200%定率法で償却する経過措置", def.switch200);

    // The data set's version lives in one row, REC 1, and is written even for the older data
    // version.
    Statement version(tr, "INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (1, "
                          ":MAJOR, :MINOR1, :MINOR2)");
    version.setInt("MAJOR", def.versionMajor);
    version.setInt("MINOR1", def.versionMinor1);
    version.setInt("MINOR2", def.versionMinor2);
    version.execute();
}

// Adds rights rows keyed by the combined operator code. Office operators (JIMUSHO not 0) get none,
// and JOBLEVEL 9 always counts as licensed. Other operators follow the data set's setting: None
// adds no rows, BranchWithoutLicence only the branch row, Licensed both.
void InsertRights(Transaction& tr, const DemoDataSetDef& def) {
    Statement licence(tr, "INSERT INTO OPLICENSE (OPCODE) VALUES (:OPCODE)");
    Statement branch(tr, "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (:OPCODE, '')");
    for (const DemoOperatorDef& op : Operators()) {
        // The office flag passes the check without any row.
        if (op.JIMUSHO != 0) {
            continue;
        }
        std::int32_t code = OperatorCode(op.OPCODE);
        OperatorRights rights =
            op.JOBLEVEL == 9 ? OperatorRights::Licensed : def.ordinaryOperatorRights;
        if (rights == OperatorRights::None) {
            continue;
        }
        branch.setInt("OPCODE", code);
        branch.execute();
        if (rights == OperatorRights::Licensed) {
            licence.setInt("OPCODE", code);
            licence.execute();
        }
    }
}

// Writes the register in table order with REC counted from 1. Branch and department codes are
// empty and a few flags are fixed at 0 in the SQL. The purchase amount repeats the acquisition
// cost, and both consumption taxes are derived from their dates.
void InsertRegister(Transaction& tr, const DemoDataSetDef& def) {
    Statement st(
        tr,
        "INSERT INTO KS_SISAN (REC, SCODE, KANRI, KCODE, BCODE, MEISYOU, SURYO, GSHOUHOU, "
        "SYUTODATE, KOUNYUKIN, KOUNYUTAX, SYUTOKIN, KISYUMISYOUKIN, KISOKIN, ISINPKISOKIN, "
        "TAIYOUYY, SYOURITU, ISINPSYOURITU, JYOBAI, GENSYODATE, BAIKYAKUKIN, BAIKYAKUTAX, "
        "SYOUKIKANSTR, SYOUKIKANEND, ISINPSYOUKIKAN, FUTUSYOUKIN, ISINPFUTUSYOUKIN, WARISYOUKIN, "
        "SYOUKINKEI, MATUMISYOUKIN, TEKIYO, TRANSKBN, KAITEISYUTOKUKAGAKU, "
        "KAITEISYUTOKUKAGAKU_INPUT, ISINPKAITEISYUTOKUKAGAKU, JIGYOUWARIAI, ZANKAHOSYOUGAKU, "
        "JIGYOUWARIAI_NEW, TEIRITU250, TEIRITU200, TAIYONENSU200, SYUTOKUKAGAKUCHOSEI) VALUES ("
        ":REC, '', :KANRI, :KCODE, '', :MEISYOU, :SURYO, :GSHOUHOU, :SYUTODATE, :KOUNYUKIN, "
        ":KOUNYUTAX, :SYUTOKIN, :KISYUMISYOUKIN, :KISOKIN, :ISINPKISOKIN, :TAIYOUYY, :SYOURITU, "
        ":ISINPSYOURITU, :JYOBAI, :GENSYODATE, :BAIKYAKUKIN, :BAIKYAKUTAX, :SYOUKIKANSTR, "
        ":SYOUKIKANEND, 0, :FUTUSYOUKIN, :ISINPFUTUSYOUKIN, :WARISYOUKIN, :SYOUKINKEI, "
        ":MATUMISYOUKIN, :TEKIYO, 0, :KAITEISYUTOKUKAGAKU, :KAITEISYUTOKUKAGAKU_INPUT, "
        ":ISINPKAITEISYUTOKUKAGAKU, :JIGYOUWARIAI, :ZANKAHOSYOUGAKU, :JIGYOUWARIAI_NEW, "
        ":TEIRITU250, :TEIRITU200, :TAIYONENSU200, :SYUTOKUKAGAKUCHOSEI)");
    std::int32_t rec = 0;
    for (const DemoAsset& a : def.assets) {
        Date acquired = DateOf(a.SYUTODATE);
        st.setInt("REC", ++rec);
        st.setText("KANRI", a.KANRI);
        st.setText("KCODE", a.KCODE);
        st.setText("MEISYOU", a.MEISYOU);
        // Quantity, rate and business share are fractional and go in as money values rather than
        // integers.
        st.setMoney("SURYO", ToMoney(a.SURYO));
        st.setInt("GSHOUHOU", a.GSHOUHOU);
        SetDateOrNull(st, "SYUTODATE", a.SYUTODATE);
        st.setMoney("KOUNYUKIN", Yen(a.SYUTOKIN));
        // Integer division truncates, e.g. 1,234,567 yen bought in 2015 at 8 percent gives
        // 9,876,536 / 100 = 98,765 yen.
        st.setMoney("KOUNYUTAX", Yen(a.SYUTOKIN * ConsumptionTaxPercent(acquired) / 100));
        st.setMoney("SYUTOKIN", Yen(a.SYUTOKIN));
        st.setMoney("KISYUMISYOUKIN", Yen(a.KISYUMISYOUKIN));
        st.setMoney("KISOKIN", Yen(a.KISOKIN));
        st.setInt("ISINPKISOKIN", a.ISINPKISOKIN);
        st.setInt("TAIYOUYY", a.TAIYOUYY);
        st.setMoney("SYOURITU", ToMoney(a.SYOURITU));
        st.setInt("ISINPSYOURITU", a.ISINPSYOURITU);
        st.setInt("JYOBAI", a.JYOBAI);
        SetDateOrNull(st, "GENSYODATE", a.GENSYODATE);
        st.setMoney("BAIKYAKUKIN", Yen(a.BAIKYAKUKIN));
        // The sale tax uses the disposal date; an asset without one has a null date and so 0 tax.
        st.setMoney("BAIKYAKUTAX",
                    Yen(a.BAIKYAKUKIN * ConsumptionTaxPercent(DateOf(a.GENSYODATE)) / 100));
        st.setInt("SYOUKIKANSTR", a.SYOUKIKANSTR);
        st.setInt("SYOUKIKANEND", a.SYOUKIKANEND);
        st.setMoney("FUTUSYOUKIN", Yen(a.FUTUSYOUKIN));
        st.setInt("ISINPFUTUSYOUKIN", a.ISINPFUTUSYOUKIN);
        st.setMoney("WARISYOUKIN", Yen(a.WARISYOUKIN));
        st.setMoney("SYOUKINKEI", Yen(a.SYOUKINKEI));
        st.setMoney("MATUMISYOUKIN", Yen(a.MATUMISYOUKIN));
        st.setText("TEKIYO", a.TEKIYO);
        st.setMoney("KAITEISYUTOKUKAGAKU", Yen(a.KAITEISYUTOKUKAGAKU));
        st.setMoney("KAITEISYUTOKUKAGAKU_INPUT", Yen(a.KAITEISYUTOKUKAGAKU_INPUT));
        st.setInt("ISINPKAITEISYUTOKUKAGAKU", a.ISINPKAITEISYUTOKUKAGAKU);
        // The older integer column gets the share rounded by lround, halves away from zero, e.g.
        // 62.5 becomes 63.
        st.setInt("JIGYOUWARIAI", std::lround(a.JIGYOUWARIAI_NEW));
        st.setMoney("ZANKAHOSYOUGAKU", Yen(a.ZANKAHOSYOUGAKU));
        st.setMoney("JIGYOUWARIAI_NEW", ToMoney(a.JIGYOUWARIAI_NEW));
        st.setInt("TEIRITU250", a.TEIRITU250);
        st.setInt("TEIRITU200", a.TEIRITU200);
        st.setInt("TAIYONENSU200", a.TAIYONENSU200);
        st.setMoney("SYUTOKUKAGAKUCHOSEI", Yen(a.SYUTOKUKAGAKUCHOSEI));
        st.execute();
    }
}

// Every data-set database starts as a copy of one freshly created empty
// database: creating each from its script would cost a second or two apiece.
// On a server the file operations of the system database do the copies and
// the deletion, so that the server's own files stay its own.
void ServerFileOperation(const DemoInstallation& inst, const char* mode, const std::string& path1,
                         const std::string& path2 = {}) {
    Attachment db;
    db.attach(inst.databaseName(inst.systemDatabase), inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    // The procedure must return a row whose WBOOL is 1; no row or any other value counts as a
    // refusal and throws after the transaction is committed.
    Statement st(tr, "SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)");
    st.setText("MODE", mode);
    st.setText("FILEPATH1", path1);
    st.setText("FILEPATH2", path2);
    st.open();
    const bool done = st.fetch() && st.getInt("WBOOL") == 1;
    st.close();
    tr.commit();
    if (!done) {
        throw std::runtime_error(std::string("the server refused ") + mode + " of " + path1 +
                                 " (is the folder below its data root?)");
    }
}

// Locally the copy uses std::filesystem::copy_file with default options, which throws when the
// target already exists.
void CopyDatabaseFile(const DemoInstallation& inst, const std::string& from,
                      const std::string& to) {
    if (inst.server.empty()) {
        fs::copy_file(from, to);
    } else {
        ServerFileOperation(inst, "FCOPY", from, to);
    }
}

// The template is copied first; then all inserts run in one transaction on the new file, in the
// order settings, accounts, variables, rights, register.
void BuildDataSetDatabase(const DemoInstallation& inst, const std::string& emptyDatabase,
                          const DemoDataSet& set, const DemoDataSetDef& def) {
    CopyDatabaseFile(inst, emptyDatabase, set.database);
    Attachment db;
    db.attach(inst.databaseName(set.database), inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    InsertBasicSettings(tr, def);
    InsertAccounts(tr, def);
    InsertVariables(tr, def);
    InsertRights(tr, def);
    InsertRegister(tr, def);
    tr.commit();
}

// The data folder's state file as the data module leaves it after closing
// the data set (STATUS 1), or after a data check found it damaged (STATUS 10
// with the operator who ran the check).
void WriteStateFile(const DemoDataSet& set, const DemoDataSetDef& def) {
    // Writes the state file. A damaged data set also records the administrator (number 10) as the
    // operator who ran the check, by combined code and name.
    IniFile ini(set.stateFile);
    ini.writeInteger("DATASTS", "STATUS", def.damaged ? 10 : 1);
    if (def.damaged) {
        const DemoOperatorDef& checker = OperatorDef(10);
        ini.writeInteger("DATASTS", "OPCODE", OperatorCode(checker.OPCODE));
        ini.writeString("DATASTS", "OPERATOR", checker.OPNAME);
    }
    ini.writeInteger("DATASTS", "SHARE_STATUS", 1);
    ini.writeInteger("DATASTS", "UPDATE_LOCK", 0);
    ini.writeString("DATAINFO", "DATALISTNAME", def.ENTTEXT);
    ini.writeString("DATAINFO", "CODE", def.DATACODE);
    ini.writeInteger("DATAINFO", "DATAKBN", def.DATATYPE);
    ini.writeInteger("DATAINFO", "CODEKBN", def.CODETYPE);
    ini.writeString("DATAINFO", "SHOUGOU", def.SHOUGOU);
    ini.writeString("DATAINFO", "KANA", def.SKANA);
    ini.writeInteger("DATAINFO", "NENDO", def.NENDO);
    // Both period dates are written with slashes; an unused area never reaches this function.
    ini.writeString("DATAINFO", "KISHU", DateOf(def.KISHU).toSlashText());
    ini.writeString("DATAINFO", "KIMATU", DateOf(def.KIMATU).toSlashText());
    ini.writeInteger("DATAINFO", "TANTO", def.TANTOU);
    ini.writeInteger("DATAINFO", "SITEN", 0);
    ini.writeInteger("DATAINFO", "SITENCNT", 0);
    ini.writeInteger("DATAINFO", "BUMON", 0);
    ini.writeInteger("DATAINFO", "BUMONCNT", 0);
    ini.writeInteger("DATAINFO", "SIWAKE", 0);
    ini.writeInteger("DATAINFO", "TOTALSIWAKE", 0);
    ini.writeString("DATAINFO", "VERSION1", VersionText(def));
    ini.writeString("DATAINFO", "VERSION2", ProductVersionText(def));
    ini.writeInteger("DATAINFO", "GASSANKBN", def.GASSAN == 1 ? 1 : 0);
    ini.writeInteger("DATAINFO", "USEMYNUMBER", 0);
    ini.flush();
}

// The folder is the system folder plus REC, and for a member also ROWNO, e.g. REC 5 and ROWNO 2
// give data/5/2. Unused areas get neither a database nor a state file path, nor an asset count.
DemoDataSet DescribeDataSet(const DemoInstallation& inst, const DemoDataSetDef& def) {
    DemoDataSet set;
    set.kind = def.kind;
    set.rec = def.REC;
    set.rowNo = def.ROWNO;
    set.name = def.ENTTEXT;
    set.folder = JoinPath(inst.systemFolder, std::to_string(def.REC));
    if (def.ROWNO > 0) {
        set.folder = JoinPath(set.folder, std::to_string(def.ROWNO));
    }
    if (!def.emptyArea) {
        set.database = JoinPath(set.folder, inst.appInfo.zaimuDataFile);
        set.stateFile = JoinPath(set.folder, inst.appInfo.zaimuDataIniFile);
        set.assetCount = static_cast<int>(def.assets.size());
    }
    set.dataType = def.DATATYPE;
    set.codeType = def.CODETYPE;
    set.periodStart = DateOf(def.KISHU);
    set.periodEnd = DateOf(def.KIMATU);
    set.ordinaryOperatorLicensed = def.ordinaryOperatorRights == OperatorRights::Licensed;
    return set;
}

// Sets only the paths below the root and the names from the content tables. The folders named in
// AppInfo.ini are filled later by DescribeFolders, once that file has been read back.
DemoInstallation Describe(const std::string& root) {
    DemoInstallation inst;
    inst.root = root;
    inst.programFolder = JoinPath(root, "bin");
    inst.appInfoFile = JoinPath(inst.programFolder, "AppInfo.ini");
    inst.registryFile = JoinPath(root, "registry.ini");
    inst.commonAppDataFolder = JoinPath(root, "common");
    inst.documentsFolder = JoinPath(root, "documents");
    inst.runtimeFolder = JoinPath(root, "run");
    inst.envFile = JoinPath(root, "env.sh");
    const DemoNames& names = Names();
    inst.productName = names.productName;
    inst.productVersion = names.productVersion;
    inst.groupId = names.groupId;
    inst.connectParams.user = names.dbUser;
    inst.connectParams.password = names.dbPassword;
    for (const DemoOperatorDef& op : Operators()) {
        // Each operator keeps its plain number, its combined code and whether it is an office
        // operator.
        inst.operators.push_back({op.OPCODE, OperatorCode(op.OPCODE), op.OPNAME, op.PASWORD,
                                  op.JOBLEVEL, op.JIMUSHO != 0});
    }
    return inst;
}

// The folders that "AppInfo.ini" names, as the program works them out.
void DescribeFolders(DemoInstallation& inst) {
    // Every path here is derived from the AppInfo.ini read back by LoadAppInfo, below the common
    // application data folder.
    const ApplicationInfo& info = inst.appInfo;
    inst.dataFolder = JoinPath(inst.commonAppDataFolder, info.zaimuHomeDir);
    inst.localSettingsFile = JoinPath(inst.dataFolder, info.zaimuAppName + ".ini");
    inst.iniFolder = JoinPath(inst.dataFolder, "ini");
    inst.logFolder = JoinPath(inst.dataFolder, "log");
    inst.workFolder = JoinPath(inst.dataFolder, "temp");
    inst.seriesSettingsFile = JoinPath(inst.iniFolder, kSeriesSettingsName);
    inst.systemFolder = JoinPath(inst.dataFolder, "data");
    inst.systemDatabase = JoinPath(inst.systemFolder, info.zaimuDataDefFile);
    inst.fileManagerDatabase = JoinPath(inst.systemFolder, "ztfileman.fdb");
    for (const DemoDataSetDef& def : DataSets()) {
        inst.dataSets.push_back(DescribeDataSet(inst, def));
    }
}

// Finds an operator of the installation by its plain number; a missing one throws out_of_range.
const DemoOperator& OperatorNumbered(const std::vector<DemoOperator>& operators,
                                     std::int32_t number) {
    for (const DemoOperator& op : operators) {
        if (op.number == number) {
            return op;
        }
    }
    throw std::out_of_range("the demo installation has no operator " + std::to_string(number));
}

} // namespace

// Returns the first data set of that kind; a kind the installation lacks throws out_of_range.
const DemoDataSet& DemoInstallation::dataSet(DemoDataSetKind kind) const {
    for (const DemoDataSet& set : dataSets) {
        if (set.kind == kind) {
            return set;
        }
    }
    throw std::out_of_range("the demo installation has no data set of that kind");
}

const DemoOperator& DemoInstallation::administrator() const {
    // The administrator is number 10, the ordinary operator 20 and the office operator 30 of the
    // content tables.
    return OperatorNumbered(operators, 10);
}

const DemoOperator& DemoInstallation::ordinaryOperator() const {
    return OperatorNumbered(operators, 20);
}

const DemoOperator& DemoInstallation::officeOperator() const {
    return OperatorNumbered(operators, 30);
}

// With a server the name takes the form server:path, e.g. db and /x/a.fdb give db:/x/a.fdb;
// locally it is the bare path.
std::string DemoInstallation::databaseName(const std::string& path) const {
    return server.empty() ? path : server + ":" + path;
}

// A name with exactly one colon that is not the last character gets that colon replaced by a
// slash, e.g. host:3050 becomes host/3050. Names without a colon, with two colons or ending in one
// are kept as given.
std::string ServerAddress(const std::string& server) {
    const std::size_t colon = server.rfind(':');
    if (colon == std::string::npos || server.find(':') != colon || colon + 1 == server.size()) {
        return server;
    }
    std::string address = server;
    address[colon] = '/';
    return address;
}

// The variables a program on the installation needs; WriteEnvFile exports each of them.
std::vector<std::pair<std::string, std::string>> DemoInstallation::environment() const {
    return {{"VERDA_PROGRAM_DIR", programFolder},
            {"VERDA_COMMON_APPDATA", commonAppDataFolder},
            {"VERDA_DOCUMENTS", documentsFolder},
            {"VERDA_REGISTRY", registryFile},
            {"VERDA_RUNTIME_DIR", runtimeFolder}};
}

DemoInstallation BuildDemoInstallation(const std::string& folder, const std::string& server) {
    // The root is checked and created before any path is derived from it.
    DemoInstallation inst = Describe(PrepareRoot(folder));
    inst.server = ServerAddress(server);

    MakeFolder(inst.programFolder);
    WriteAppInfo(inst.appInfoFile);
    const AppInfoResult read =
        LoadAppInfo(JoinPath(inst.programFolder, kProgramName), inst.appInfo);
    // Any result other than Read aborts the build, because every folder derived below depends on
    // the values read back.
    if (read != AppInfoResult::Read) {
        throw std::runtime_error("the written AppInfo.ini does not read back (result " +
                                 std::to_string(static_cast<std::int32_t>(read)) + ")");
    }
    // Needs inst.appInfo, so it must follow LoadAppInfo; it also lists the data sets in table
    // order.
    DescribeFolders(inst);
    WriteRegistry(inst.registryFile, inst.appInfo);

    for (const std::string& path : {inst.iniFolder, inst.logFolder, inst.workFolder,
                                    inst.systemFolder, inst.documentsFolder}) {
        MakeFolder(path);
    }
    MakeFolder(inst.runtimeFolder);
    // The runtime folder is made readable by its owner only, and a failed chmod aborts the build.
    if (::chmod(inst.runtimeFolder.c_str(), 0700) != 0) {
        throw std::runtime_error("cannot protect the runtime folder " + inst.runtimeFolder);
    }
    WriteLocalSettings(inst);
    WriteSeriesSettings(inst);
    WriteEnvFile(inst);

    // The server's file operations are installed right after the system database exists, because
    // the template copies and its deletion depend on them.
    CreateSystemDatabase(inst.databaseName(inst.systemDatabase), inst.connectParams);
    if (!inst.server.empty()) {
        InstallServerFileOperations(inst.databaseName(inst.systemDatabase), inst.connectParams);
    }
    CreateFileManagerDatabase(inst.databaseName(inst.fileManagerDatabase), inst.connectParams);
    FillSystemDatabase(inst);

    // The template lies in the work folder; every data-set database is copied from it.
    std::string emptyDatabase =
        JoinPath(inst.workFolder, "demo-empty-" + inst.appInfo.zaimuDataFile);
    CreateDataSetDatabase(inst.databaseName(emptyDatabase), inst.connectParams);
    for (std::size_t i = 0; i < inst.dataSets.size(); ++i) {
        const DemoDataSet& set = inst.dataSets[i];
        const DemoDataSetDef& def = DataSets()[i];
        // Every data set gets its folder, unused areas included; only the others get a database
        // and a state file.
        MakeFolder(set.folder);
        if (def.emptyArea) {
            continue;
        }
        BuildDataSetDatabase(inst, emptyDatabase, set, def);
        WriteStateFile(set, def);
    }
    // The template is removed once all copies exist; if an earlier step throws, it stays in the
    // work folder.
    if (inst.server.empty()) {
        fs::remove(emptyDatabase);
    } else {
        ServerFileOperation(inst, "FDEL", emptyDatabase);
    }
    return inst;
}

} // namespace verda::demo
