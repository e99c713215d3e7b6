#include "demo/demo_installation.h"

#include "app/app_info.h"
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
constexpr const char* kSeriesSettingsName = "Verda.ini";
constexpr const char* kSeriesSection = "SYOTOKUZEI_G";
constexpr const char* kExportFileName = "減価償却.xml";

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

std::string VersionText(const DemoDataSetSpec& spec) {
    return std::to_string(spec.versionMajor) + "." + std::to_string(spec.versionMinor1) + "." +
           std::to_string(spec.versionMinor2);
}

// The product version shown beside the data version: major and minor.
std::string ProductVersionText(const DemoDataSetSpec& spec) {
    return std::to_string(spec.versionMajor) + "." + std::to_string(spec.versionMinor1);
}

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

void MakeFolder(const std::string& path) {
    if (!CreateFolders(path)) {
        throw std::runtime_error("cannot create the folder " + path);
    }
}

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
        if (!fs::is_empty(root, ec) || ec) {
            throw std::runtime_error(text +
                                     " is not empty; the demo installation needs an empty folder");
        }
    }
    MakeFolder(text);
    return text;
}

void WriteAppInfo(const std::string& path) {
    IniFile ini(path);
    for (const IniEntry& e : AppInfoEntries()) {
        ini.writeString(e.section, e.key, e.value);
    }
    ini.flush();
}

void WriteRegistry(const std::string& path, const TAppInfoRec& info) {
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
// out, pointing the local connection at the demo's system folder.
void WriteLocalSettings(const DemoInstallation& inst) {
    IniFile ini(inst.localSettingsFile);
    const DemoNames& names = Names();
    ini.writeString("APPLICATION", "TOP", "0");
    ini.writeString("APPLICATION", "LEFT", "0");
    ini.writeString("APPLICATION", "WIDTH", "1024");
    ini.writeString("APPLICATION", "HEIGHT", "738");
    ini.writeString("APPLICATION", "CONNECT", "0");
    ini.writeString("LOCAL", "HOSTNAME", "");
    ini.writeString("LOCAL", "GOGLOBAL", "NO");
    ini.writeString("LOCAL", "GROUP", "NO");
    ini.writeString("LOCAL", "SYSDIR", inst.systemFolder);
    ini.writeString("LOCAL", "USER", names.dbUser);
    ini.writeString("LOCAL", "PASSWORD", names.dbPassword);
    ini.writeString("SERVER", "HOSTNAME", "");
    ini.writeString("SERVER", "GOGLOBAL", "NO");
    ini.writeString("SERVER", "GROUP", "NO");
    ini.writeString("SERVER", "SYSDIR", "");
    ini.writeString("SERVER", "USER", names.dbUser);
    ini.writeString("SERVER", "PASSWORD", names.dbPassword);
    ini.flush();
}

void WriteSeriesSettings(const DemoInstallation& inst) {
    IniFile ini(inst.seriesSettingsFile);
    ini.writeString(kSeriesSection, "DATA", "");
    ini.writeString(kSeriesSection, "KOMONSAKI", DataSets().front().SHOUGOU);
    ini.writeString(kSeriesSection, "EXPORTFILE", JoinPath(inst.documentsFolder, kExportFileName));
    ini.flush();
}

void WriteEnvFile(const DemoInstallation& inst) {
    std::string text = "# Environment of the demo installation in " + inst.root +
                       ".\n# Source it before starting a program on the installation:\n"
                       "#     . " +
                       ShellQuoted(inst.envFile) + "\n";
    for (const auto& [name, value] : inst.environment()) {
        text += "export " + name + "=" + ShellQuoted(value) + "\n";
    }
    WriteFileAtomically(inst.envFile, text);
}

const DemoOperatorSpec& OperatorSpec(std::int32_t number) {
    for (const DemoOperatorSpec& op : Operators()) {
        if (op.OPCODE == number) {
            return op;
        }
    }
    throw std::logic_error("demo content lacks operator " + std::to_string(number));
}

std::int32_t OperatorCode(std::int32_t number) {
    return Names().groupId * 10000 + number;
}

// Data list columns shared by DATALIST and CHILD_DATALIST.
void BindDataListRow(Statement& st, const DemoDataSetSpec& spec, const std::string& folder) {
    st.setInt("REC", spec.REC);
    st.setInt("GROUPID", Names().groupId);
    st.setText("PASNAME", folder);
    st.setText("ENTTEXT", spec.ENTTEXT);
    st.setText("SHOUGOU", spec.SHOUGOU);
    st.setInt("NETDRIVE", 0);
    st.setInt("DATATYPE", spec.DATATYPE);
    st.setInt("CODETYPE", spec.CODETYPE);
    st.setInt("NENDO", spec.NENDO);
    SetDateOrNull(st, "KISHU", spec.KISHU);
    SetDateOrNull(st, "KIMATU", spec.KIMATU);
    st.setInt("DATALOCK", 0);
    st.setInt("KYOYULOCK", 0);
    st.setInt("TANTOU", spec.TANTOU);
    bool area = spec.emptyArea;
    st.setInt("VER_MAJOR", area ? 0 : spec.versionMajor);
    st.setInt("VER_MINOR1", area ? 0 : spec.versionMinor1);
    st.setInt("VER_MINOR2", area ? 0 : spec.versionMinor2);
    st.setText("VER_TEXT", area ? "" : VersionText(spec));
    st.setInt("GASSAN", spec.GASSAN);
    st.setText("DATACODE", spec.DATACODE);
    st.setInt("DATA_STATUS", spec.damaged ? 1 : 0);
    st.setText("YOBI1", "");
    st.setText("YOBI2", "");
    st.setText("YOBI3", "");
    st.setInt("UPDATE_LOCK", spec.UPDATE_LOCK);
}

void FillSystemDatabase(const DemoInstallation& inst) {
    Attachment db;
    db.attach(inst.systemDatabase, inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();

    Statement op(tr, "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, PASWORD, JOBLEVEL, JIMUSHO, "
                     "OKINIIRI, MYNUMBER_ADM) VALUES (:GROUPID, :OPCODE, :OPNAME, :PASWORD, "
                     ":JOBLEVEL, :JIMUSHO, '', :MYNUMBER_ADM)");
    for (const DemoOperatorSpec& o : Operators()) {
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
    Statement child(tr, std::string("INSERT INTO CHILD_DATALIST (ROWNO, ") + columns +
                            ") VALUES (:ROWNO, " + values + ")");
    const std::vector<DemoDataSet>& sets = inst.dataSets;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const DemoDataSetSpec& spec = DataSets()[i];
        if (spec.ROWNO == 0) {
            BindDataListRow(top, spec, sets[i].folder);
            top.execute();
            continue;
        }
        BindDataListRow(child, spec, sets[i].folder);
        child.setInt("ROWNO", spec.ROWNO);
        child.execute();
    }
    tr.commit();
}

void InsertBasicSettings(Transaction& tr, const DemoDataSetSpec& spec) {
    Statement st(tr, "INSERT INTO ACCDEF1 (REC, GROUPID, ENTTEXT, DATATYPE, CODETYPE, SHOUGOU, "
                     "NENDO, KISHU, KIMATU, SIME, KAISINO, TAXDEFUH, SDAI_HASUU1, SDAI_HASUU2, "
                     "SDAI_HASUU3, TANTOU, GYOUSHU, SCODE1, SKANA, POST, ADD1, TEL, AO_ADD1, "
                     "AO_KANA, AO_SIMEI, AO_GYOUSHU, AO_YAGO, AO_TEL, ZKISHU, KAISI) VALUES (1, "
                     ":GROUPID, :ENTTEXT, :DATATYPE, :CODETYPE, :SHOUGOU, :NENDO, :KISHU, "
                     ":KIMATU, 99, :KAISINO, :TAXDEFUH, :SDAI_HASUU1, :SDAI_HASUU2, :SDAI_HASUU3, "
                     ":TANTOU, :GYOUSHU, :SCODE1, :SKANA, :POST, :ADD1, :TEL, :AO_ADD1, :AO_KANA, "
                     ":AO_SIMEI, :AO_GYOUSHU, :AO_YAGO, :AO_TEL, :ZKISHU, :KAISI)");
    Date kishu = DateOf(spec.KISHU);
    bool individual = spec.DATATYPE == 2;
    st.setInt("GROUPID", Names().groupId);
    st.setText("ENTTEXT", spec.ENTTEXT);
    st.setInt("DATATYPE", spec.DATATYPE);
    st.setInt("CODETYPE", spec.CODETYPE);
    st.setText("SHOUGOU", spec.SHOUGOU);
    st.setInt("NENDO", spec.NENDO);
    st.setDate("KISHU", kishu);
    st.setDate("KIMATU", DateOf(spec.KIMATU));
    st.setInt("KAISINO", kishu.month());
    st.setInt("TAXDEFUH", spec.TAXDEFUH);
    st.setInt("SDAI_HASUU1", spec.SDAI_HASUU1);
    st.setInt("SDAI_HASUU2", spec.SDAI_HASUU2);
    st.setInt("SDAI_HASUU3", spec.SDAI_HASUU3);
    st.setInt("TANTOU", spec.TANTOU);
    st.setText("GYOUSHU", spec.GYOUSHU);
    st.setText("SCODE1", spec.DATACODE);
    st.setText("SKANA", spec.SKANA);
    st.setText("POST", spec.POST);
    st.setText("ADD1", spec.ADD1);
    st.setText("TEL", spec.TEL);
    st.setText("AO_ADD1", individual ? spec.ADD1 : "");
    st.setText("AO_KANA", spec.AO_KANA);
    st.setText("AO_SIMEI", spec.AO_SIMEI);
    st.setText("AO_GYOUSHU", individual ? spec.GYOUSHU : "");
    st.setText("AO_YAGO", individual ? spec.SHOUGOU : "");
    st.setText("AO_TEL", individual ? spec.TEL : "");
    // The first year of a business has no previous period.
    if (spec.NENDO > 1) {
        st.setDate("ZKISHU", kishu.addMonths(-12));
    }
    st.setDate("KAISI", kishu);
    st.execute();
}

void InsertAccounts(Transaction& tr, const DemoDataSetSpec& spec) {
    Statement master(tr, "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (:KCODE, "
                         ":USERCODE, :KNAME)");
    Statement system(tr, "INSERT INTO ACCDEF2 (KNAME, KCODE) VALUES (:KNAME, :KCODE)");
    for (const DemoAccount& a : Accounts()) {
        if (a.dataType != 0 && a.dataType != spec.DATATYPE) {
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
    tr.executeImmediate("INSERT INTO SISETUMST (SCODE, SNAME) VALUES ('', '本店')");
    tr.executeImmediate("INSERT INTO BUMONMST (BCODE, BNAME) VALUES ('', '共通')");
}

void InsertVariables(Transaction& tr, const DemoDataSetSpec& spec) {
    Statement st(tr, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES (:AGROUP, :ACODE, "
                     "'整数', :ATEXT)");
    auto put = [&st](const char* group, const char* code, std::int32_t value) {
        st.setText("AGROUP", group);
        st.setText("ACODE", code);
        st.setText("ATEXT", std::to_string(value));
        st.execute();
    };
    if (spec.withGassanVariable) {
        put("基本設定", "合算データ区分", spec.GASSAN == 1 ? 1 : 0);
    }
    if (spec.GASSAN == 1) {
        put("基本設定", "合算データ数", spec.mergedMemberCount);
    }
    put("減価償却設定", "250%定率法で償却する経過措置", spec.switch250);
    put("減価償却設定", "200%定率法で償却する経過措置", spec.switch200);

    Statement version(tr, "INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (1, "
                          ":MAJOR, :MINOR1, :MINOR2)");
    version.setInt("MAJOR", spec.versionMajor);
    version.setInt("MINOR1", spec.versionMinor1);
    version.setInt("MINOR2", spec.versionMinor2);
    version.execute();
}

void InsertRights(Transaction& tr, const DemoDataSetSpec& spec) {
    Statement licence(tr, "INSERT INTO OPLICENSE (OPCODE) VALUES (:OPCODE)");
    Statement branch(tr, "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (:OPCODE, '')");
    for (const DemoOperatorSpec& op : Operators()) {
        // The office flag passes the check without any row.
        if (op.JIMUSHO != 0) {
            continue;
        }
        std::int32_t code = OperatorCode(op.OPCODE);
        OperatorRights rights =
            op.JOBLEVEL == 9 ? OperatorRights::Licensed : spec.ordinaryOperatorRights;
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

void InsertRegister(Transaction& tr, const DemoDataSetSpec& spec) {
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
    for (const DemoAsset& a : spec.assets) {
        Date acquired = DateOf(a.SYUTODATE);
        st.setInt("REC", ++rec);
        st.setText("KANRI", a.KANRI);
        st.setText("KCODE", a.KCODE);
        st.setText("MEISYOU", a.MEISYOU);
        st.setMoney("SURYO", ToMoney(a.SURYO));
        st.setInt("GSHOUHOU", a.GSHOUHOU);
        SetDateOrNull(st, "SYUTODATE", a.SYUTODATE);
        st.setMoney("KOUNYUKIN", Yen(a.SYUTOKIN));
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
void BuildDataSetDatabase(const DemoInstallation& inst, const std::string& emptyDatabase,
                          const DemoDataSet& set, const DemoDataSetSpec& spec) {
    fs::copy_file(emptyDatabase, set.database);
    Attachment db;
    db.attach(set.database, inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    InsertBasicSettings(tr, spec);
    InsertAccounts(tr, spec);
    InsertVariables(tr, spec);
    InsertRights(tr, spec);
    InsertRegister(tr, spec);
    tr.commit();
}

// The data folder's state file as the data module leaves it after closing
// the data set (STATUS 1), or after a data check found it damaged (STATUS 10
// with the operator who ran the check).
void WriteStateFile(const DemoDataSet& set, const DemoDataSetSpec& spec) {
    IniFile ini(set.stateFile);
    ini.writeInteger("DATASTS", "STATUS", spec.damaged ? 10 : 1);
    if (spec.damaged) {
        const DemoOperatorSpec& checker = OperatorSpec(10);
        ini.writeInteger("DATASTS", "OPCODE", OperatorCode(checker.OPCODE));
        ini.writeString("DATASTS", "OPERATOR", checker.OPNAME);
    }
    ini.writeInteger("DATASTS", "SHARE_STATUS", 1);
    ini.writeInteger("DATASTS", "UPDATE_LOCK", 0);
    ini.writeString("DATAINFO", "DATALISTNAME", spec.ENTTEXT);
    ini.writeString("DATAINFO", "CODE", spec.DATACODE);
    ini.writeInteger("DATAINFO", "DATAKBN", spec.DATATYPE);
    ini.writeInteger("DATAINFO", "CODEKBN", spec.CODETYPE);
    ini.writeString("DATAINFO", "SHOUGOU", spec.SHOUGOU);
    ini.writeString("DATAINFO", "KANA", spec.SKANA);
    ini.writeInteger("DATAINFO", "NENDO", spec.NENDO);
    ini.writeString("DATAINFO", "KISHU", DateOf(spec.KISHU).toSlashText());
    ini.writeString("DATAINFO", "KIMATU", DateOf(spec.KIMATU).toSlashText());
    ini.writeInteger("DATAINFO", "TANTO", spec.TANTOU);
    ini.writeInteger("DATAINFO", "SITEN", 0);
    ini.writeInteger("DATAINFO", "SITENCNT", 0);
    ini.writeInteger("DATAINFO", "BUMON", 0);
    ini.writeInteger("DATAINFO", "BUMONCNT", 0);
    ini.writeInteger("DATAINFO", "SIWAKE", 0);
    ini.writeInteger("DATAINFO", "TOTALSIWAKE", 0);
    ini.writeString("DATAINFO", "VERSION1", VersionText(spec));
    ini.writeString("DATAINFO", "VERSION2", ProductVersionText(spec));
    ini.writeInteger("DATAINFO", "GASSANKBN", spec.GASSAN == 1 ? 1 : 0);
    ini.writeInteger("DATAINFO", "USEMYNUMBER", 0);
    ini.flush();
}

DemoDataSet DescribeDataSet(const DemoInstallation& inst, const DemoDataSetSpec& spec) {
    DemoDataSet set;
    set.kind = spec.kind;
    set.rec = spec.REC;
    set.rowNo = spec.ROWNO;
    set.name = spec.ENTTEXT;
    set.folder = JoinPath(inst.systemFolder, std::to_string(spec.REC));
    if (spec.ROWNO > 0) {
        set.folder = JoinPath(set.folder, std::to_string(spec.ROWNO));
    }
    if (!spec.emptyArea) {
        set.database = JoinPath(set.folder, inst.appInfo.zaimuDataFile);
        set.stateFile = JoinPath(set.folder, inst.appInfo.zaimuDataIniFile);
        set.assetCount = static_cast<int>(spec.assets.size());
    }
    set.dataType = spec.DATATYPE;
    set.codeType = spec.CODETYPE;
    set.kishu = DateOf(spec.KISHU);
    set.kimatu = DateOf(spec.KIMATU);
    set.ordinaryOperatorLicensed = spec.ordinaryOperatorRights == OperatorRights::Licensed;
    return set;
}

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
    for (const DemoOperatorSpec& op : Operators()) {
        inst.operators.push_back({op.OPCODE, OperatorCode(op.OPCODE), op.OPNAME, op.PASWORD,
                                  op.JOBLEVEL, op.JIMUSHO != 0});
    }
    return inst;
}

// The folders that "AppInfo.ini" names, as the program works them out.
void DescribeFolders(DemoInstallation& inst) {
    const TAppInfoRec& info = inst.appInfo;
    inst.dataFolder = JoinPath(inst.commonAppDataFolder, info.zaimuHomeDir);
    inst.localSettingsFile = JoinPath(inst.dataFolder, info.zaimuAppName + ".ini");
    inst.iniFolder = JoinPath(inst.dataFolder, "ini");
    inst.logFolder = JoinPath(inst.dataFolder, "log");
    inst.workFolder = JoinPath(inst.dataFolder, "temp");
    inst.seriesSettingsFile = JoinPath(inst.iniFolder, kSeriesSettingsName);
    inst.systemFolder = JoinPath(inst.dataFolder, "data");
    inst.systemDatabase = JoinPath(inst.systemFolder, info.zaimuDataDefFile);
    inst.fileManagerDatabase = JoinPath(inst.systemFolder, "ztfileman.fdb");
    for (const DemoDataSetSpec& spec : DataSets()) {
        inst.dataSets.push_back(DescribeDataSet(inst, spec));
    }
}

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

const DemoDataSet& DemoInstallation::dataSet(DemoDataSetKind kind) const {
    for (const DemoDataSet& set : dataSets) {
        if (set.kind == kind) {
            return set;
        }
    }
    throw std::out_of_range("the demo installation has no data set of that kind");
}

const DemoOperator& DemoInstallation::administrator() const {
    return OperatorNumbered(operators, 10);
}

const DemoOperator& DemoInstallation::ordinaryOperator() const {
    return OperatorNumbered(operators, 20);
}

const DemoOperator& DemoInstallation::officeOperator() const {
    return OperatorNumbered(operators, 30);
}

std::vector<std::pair<std::string, std::string>> DemoInstallation::environment() const {
    return {{"VERDA_COMMON_APPDATA", commonAppDataFolder},
            {"VERDA_DOCUMENTS", documentsFolder},
            {"VERDA_REGISTRY", registryFile},
            {"VERDA_RUNTIME_DIR", runtimeFolder}};
}

DemoInstallation BuildDemoInstallation(const std::string& folder) {
    DemoInstallation inst = Describe(PrepareRoot(folder));

    MakeFolder(inst.programFolder);
    WriteAppInfo(inst.appInfoFile);
    std::int32_t read = LoadAppInfo(JoinPath(inst.programFolder, kProgramName), inst.appInfo);
    if (read != kAppInfoRead) {
        throw std::runtime_error("the written AppInfo.ini does not read back (result " +
                                 std::to_string(read) + ")");
    }
    DescribeFolders(inst);
    WriteRegistry(inst.registryFile, inst.appInfo);

    for (const std::string& path : {inst.iniFolder, inst.logFolder, inst.workFolder,
                                    inst.systemFolder, inst.documentsFolder}) {
        MakeFolder(path);
    }
    MakeFolder(inst.runtimeFolder);
    if (::chmod(inst.runtimeFolder.c_str(), 0700) != 0) {
        throw std::runtime_error("cannot protect the runtime folder " + inst.runtimeFolder);
    }
    WriteLocalSettings(inst);
    WriteSeriesSettings(inst);
    WriteEnvFile(inst);

    CreateSystemDatabase(inst.systemDatabase, inst.connectParams);
    CreateFileManagerDatabase(inst.fileManagerDatabase, inst.connectParams);
    FillSystemDatabase(inst);

    std::string emptyDatabase =
        JoinPath(inst.workFolder, "demo-empty-" + inst.appInfo.zaimuDataFile);
    CreateDataSetDatabase(emptyDatabase, inst.connectParams);
    for (std::size_t i = 0; i < inst.dataSets.size(); ++i) {
        const DemoDataSet& set = inst.dataSets[i];
        const DemoDataSetSpec& spec = DataSets()[i];
        MakeFolder(set.folder);
        if (spec.emptyArea) {
            continue;
        }
        BuildDataSetDatabase(inst, emptyDatabase, set, spec);
        WriteStateFile(set, spec);
    }
    fs::remove(emptyDatabase);
    return inst;
}

} // namespace verda::demo
