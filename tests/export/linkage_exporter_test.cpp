/*
 * Tests the parts the linkage exports share. LinkageIdentity derives the function id, home folder,
 * caption and selection group from the setup and the host parameter. The series settings are
 * loaded from and saved to a Shift-JIS ini file under that home folder. runExport writes SYSTEM,
 * BASIC and the subclass's DATA into a Shift_JIS XML file. TestExporter lets each test choose what
 * the DATA step does, including throwing, to show which failures become messages and which reach
 * the caller. The last test reads the installed product from a RegistryStore kept in an ini file.
 */
#include "export/export_error.h"
#include "export/installed_product.h"
#include "export/linkage_exporter.h"
#include "export/series_settings.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "platform/sjis.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace verda {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// An exporter whose body the test decides.
class TestExporter : public LinkageExporter {
public:
    // Passes the host parameter straight into the identity, so each test picks the function id
    // through it.
    TestExporter(const ExportSetup& setup, std::int32_t hostParameter)
        : LinkageExporter(LinkageIdentity(setup, hostParameter)) {}
    // By default the body adds an empty DATA element at the root, which the full-header test
    // expects as <DATA/>; other tests replace it to record the call or to throw from inside the
    // export.
    std::function<void(XmlDocumentWriter&)> body = [](XmlDocumentWriter& doc) {
        doc.addNode({}, "DATA");
    };
    // The body is reached only after the header is built: with an unknown function id it is never
    // run.
    void setDataNode(XmlDocumentWriter& doc, const ExportRequest&) override { body(doc); }
};

class ComDataExportTest : public testing::Test {
protected:
    // The program sits in bin and the common data folder in common under the temp folder, so home
    // folder paths can be checked exactly; the product name holds non-ASCII text to exercise the
    // Shift_JIS output.
    ExportSetup exportSetup() const {
        ExportSetup setup;
        setup.programPath = (folder_.path() / "bin" / "verda-export").string();
        // Ends in a separator; the first test still expects the home folder to be common/Korvan
        // with the parts joined once.
        setup.commonAppDataFolder = (folder_.path() / "common").string() + "/";
        setup.homeDir = "Korvan";
        setup.productName = "Korvan財務";
        setup.productVersion = "9.1.2";
        return setup;
    }
    // The settings file the identity is expected to use: Verda.ini in the ini subfolder of the
    // home folder.
    fs::path iniPath() const { return folder_.path() / "common" / "Korvan" / "ini" / "Verda.ini"; }
    void writeSeriesSettings(const std::string& text) {
        fs::create_directories(iniPath().parent_path());
        WriteBytes(iniPath(), Utf8ToSjis(text)); // the file is Shift-JIS on disk
    }
    // Calendar year 2012 for an individual; HalfAwayFromZero rounding is what gives
    // HASUU_SYOUKYAKU 3 in the full header.
    static ExportConditions conditions2012() {
        ExportConditions c;
        c.clientName = "山田商店";
        c.period.periodStart = Date::ymd(2012, 1, 1);
        c.period.periodEnd = Date::ymd(2012, 12, 31);
        c.period.dataType = DataType::Individual;
        c.statementForm = StatementForm::General;
        c.incomeKind = 1;
        c.period.depreciationRounding = RoundingMode::HalfAwayFromZero;
        return c;
    }
    std::string output(const std::string& name) const { return (folder_.path() / name).string(); }

    TempFolder folder_;
    test::RecordingInteraction ui_;
};

TEST_F(ComDataExportTest, StartedAloneTakesAndKeepsTheOutputFileInTheSeriesSettings) {
    writeSeriesSettings("[SYOTOKUZEI_G]\r\nDATA=前回\r\nKOMONSAKI=前の顧問先\r\n"
                        "EXPORTFILE=/old/out.xml\r\n");
    // Host parameter 0 means started alone: the function id becomes 2 and the output file is the
    // EXPORTFILE remembered in the SYOTOKUZEI_G section.
    const LinkageIdentity identity(exportSetup(), 0);
    EXPECT_EQ(identity.functionId(), 2);
    EXPECT_EQ(identity.homeFolder(), (folder_.path() / "common" / "Korvan").string());
    // The caption is a fixed text, then the product name after " from ", then a bracketed suffix;
    // the empty-settings test shows the name simply dropping out.
    EXPECT_EQ(identity.windowCaption(), "所得税のヴェルダ from Korvan財務（減価償却）");
    EXPECT_EQ(identity.selectionGroup(), 2);
    SeriesSettings series = LoadSeriesSettings(identity);
    // With no host file given, the remembered EXPORTFILE is the starting output file.
    EXPECT_EQ(StartingOutputFile(identity, series, ""), "/old/out.xml");
    EXPECT_EQ(series.clientName, "前の顧問先");
    EXPECT_EQ(series.dataName, "前回");
    series.clientName = conditions2012().clientName;
    series.exportFile = "/new/out.xml";
    // Saving rewrites KOMONSAKI and EXPORTFILE from the settings and leaves DATA as it was read.
    SaveSeriesSettings(identity, series);
    const IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("SYOTOKUZEI_G", "DATA"), "前回");
    EXPECT_EQ(ini.readString("SYOTOKUZEI_G", "KOMONSAKI"), "山田商店");
    EXPECT_EQ(ini.readString("SYOTOKUZEI_G", "EXPORTFILE"), "/new/out.xml");
}

TEST_F(ComDataExportTest, StartedByTheHostNeitherReadsNorWritesTheOutputFile) {
    writeSeriesSettings("[SYOTOKUZEI_G]\r\nEXPORTFILE=/old/out.xml\r\n");
    // Host parameter 4 keeps its own function id, and the host's file takes the place of the one
    // in the ini.
    const LinkageIdentity identity(exportSetup(), 4);
    EXPECT_EQ(identity.functionId(), 4);
    SeriesSettings series = LoadSeriesSettings(identity);
    EXPECT_EQ(StartingOutputFile(identity, series, "/host/st.xml"), "/host/st.xml");
    series.clientName = conditions2012().clientName;
    series.exportFile = "/host/st.xml";
    // The save still writes the client name but leaves EXPORTFILE alone, so a later lone start
    // still finds /old/out.xml.
    SaveSeriesSettings(identity, series);
    const IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("SYOTOKUZEI_G", "EXPORTFILE"), "/old/out.xml");
    EXPECT_EQ(ini.readString("SYOTOKUZEI_G", "KOMONSAKI"), "山田商店");
}

TEST_F(ComDataExportTest, MissingSettingsGiveEmptyValuesAndTheIniFolderIsCreated) {
    ExportSetup setup = exportSetup();
    setup.commonAppDataFolder.clear(); // falls back to the program folder
    setup.productName.clear();
    setup.productVersion.clear();
    const LinkageIdentity identity(setup, 0);
    // Without a common data folder the home folder sits beside the program, in the parent folder
    // of programPath.
    EXPECT_EQ(identity.homeFolder(), (folder_.path() / "bin" / "Korvan").string());
    const SeriesSettings series = LoadSeriesSettings(identity);
    // Loading creates the ini folder even though no settings file exists yet.
    EXPECT_TRUE(fs::is_directory(identity.iniFolder()));
    // Started alone, the host's path is ignored, and with nothing stored the starting output file
    // is empty.
    EXPECT_EQ(StartingOutputFile(identity, series, "ignored"), "");
    EXPECT_EQ(series.clientName, "");
    // With no product name the caption keeps " from " followed directly by the suffix.
    EXPECT_EQ(identity.windowCaption(), "所得税のヴェルダ from （減価償却）");
}

TEST_F(ComDataExportTest, UnreadableSeriesSettingsReadAsEmpty) {
    fs::create_directories(iniPath()); // a folder where the file should be
    const LinkageIdentity identity(exportSetup(), 0);
    const SeriesSettings series = LoadSeriesSettings(identity);
    // Reading a folder as the ini gives empty values, not an error.
    EXPECT_EQ(StartingOutputFile(identity, series, "/host/ignored.xml"), "");
    EXPECT_EQ(series.clientName, "");
    // Saving to the same path throws.
    EXPECT_THROW(SaveSeriesSettings(identity, series), std::exception);
}

TEST_F(ComDataExportTest, WritesTheWholeHeaderInOrder) {
    // Host parameter 0 gives FUNCTIONID 2; the expected bytes are the whole file, so the order and
    // indentation of every SYSTEM and BASIC element are fixed here.
    TestExporter exporter(exportSetup(), 0);
    ASSERT_EQ(exporter.runExport({conditions2012(), output("out.xml")}, ui_).result,
              ExportResult::Success);
    EXPECT_TRUE(ui_.messages.empty());
    // CONNECTEDPROGRAMVER reads 9.0.0 while the setup's 9.1.2 goes to PROGRAMVER; the names are
    // written in the declared Shift_JIS encoding.
    EXPECT_EQ(ReadBytes(output("out.xml")),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
              "<REPORT>\n"
              "  <SYSTEM>\n"
              "    <GYOUMUPREFIX>ST14</GYOUMUPREFIX>\n"
              "    <VERSION>1</VERSION>\n"
              "    <FUNCTIONID>2</FUNCTIONID>\n"
              "    <CONNECTEDPROGRAMVER>9.0.0</CONNECTEDPROGRAMVER>\n"
              "    <PROGRAMNAME>Korvan\x8D\xE0\x96\xB1</PROGRAMNAME>\n"
              "    <PROGRAMVER>9.1.2</PROGRAMVER>\n"
              "  </SYSTEM>\n"
              "  <BASIC>\n"
              "    <KOMONSAKINAME>\x8E\x52\x93\x63\x8F\xA4\x93\x58"
              "</KOMONSAKINAME>\n"
              "    <JIGYOUNENDOFROM>20120101</JIGYOUNENDOFROM>\n"
              "    <JIGYOUNENDOTO>20121231</JIGYOUNENDOTO>\n"
              "    <HASUU_SYOUKYAKU>3</HASUU_SYOUKYAKU>\n"
              "  </BASIC>\n"
              "  <DATA/>\n"
              "</REPORT>\n");
}

// Returns the text between the first open and the next close found from there, or "<missing>" when
// open is absent: Between("<A>1</A>", "<A>", "</") finds start 0 and end 4, and gives substr(3,
// 1), "1".
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const auto start = text.find(open);
    if (start == std::string::npos) {
        return "<missing>";
    }
    const auto end = text.find(close, start);
    // When close is not found, end is npos and the unsigned length wraps to a huge count, which
    // substr clamps to the rest of the text.
    return text.substr(start + open.size(), end - start - open.size());
}

// A stored code outside 0 to 2 rounds half away from zero but is reported
// as truncation.
TEST_F(ComDataExportTest, RoundingModeGivesTheRoundingCode) {
    const struct {
        RoundingMode mode;
        bool knownCode;
        const char* code;
    } cases[] = {{RoundingMode::Truncate, true, "1"},
                 {RoundingMode::HalfAwayFromZero, true, "3"},
                 {RoundingMode::RoundUp, true, "2"},
                 {RoundingMode::HalfAwayFromZero, false, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TestExporter exporter(exportSetup(), 0);
        ExportConditions conditions = conditions2012();
        conditions.period.depreciationRounding = c.mode;
        // With the code marked unknown the mode no longer matters and the text is 1.
        conditions.roundingCodeKnown = c.knownCode;
        XmlDocumentWriter doc("1.0", "Shift_JIS", "");
        // Only the header nodes are built into an in-memory document; no file is written and the
        // body is not involved.
        exporter.setSystemNode(doc);
        exporter.setBasicNode(doc, conditions);
        // The close "</" is the first one after the open tag, so the result is just the element's
        // text.
        EXPECT_EQ(Between(doc.saveToBytes(), "<HASUU_SYOUKYAKU>", "</"), c.code);
    }
}

TEST_F(ComDataExportTest, FunctionIdChoosesTheBasicBlock) {
    // Parameters 0, 2 and 4 give the period-and-rounding block; 1 and 3 start with AOSIROKUBUN and
    // end with SYOTOKUSYURUI. FUNCTIONID equals the parameter, except that 0 becomes 2.
    const struct {
        std::int32_t hostParameter;
        const char* functionId;
        const char* basic; // element names after KOMONSAKINAME
    } cases[] = {
        {0, "2", "JIGYOUNENDOFROM JIGYOUNENDOTO HASUU_SYOUKYAKU"},
        {2, "2", "JIGYOUNENDOFROM JIGYOUNENDOTO HASUU_SYOUKYAKU"},
        {4, "4", "JIGYOUNENDOFROM JIGYOUNENDOTO HASUU_SYOUKYAKU"},
        {1, "1", "AOSIROKUBUN JIGYOUNENDOFROM JIGYOUNENDOTO SYOTOKUSYURUI"},
        {3, "3", "AOSIROKUBUN JIGYOUNENDOFROM JIGYOUNENDOTO SYOTOKUSYURUI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostParameter);
        TestExporter exporter(exportSetup(), c.hostParameter);
        ExportConditions conditions = conditions2012();
        // A distinct income kind, 3, so SYOTOKUSYURUI can be seen to carry it.
        conditions.incomeKind = 3;
        XmlDocumentWriter doc("1.0", "Shift_JIS", "");
        exporter.setSystemNode(doc);
        exporter.setBasicNode(doc, conditions);
        const std::string bytes = doc.saveToBytes();
        EXPECT_EQ(Between(bytes, "<FUNCTIONID>", "</"), c.functionId);
        std::string names;
        // Takes only the BASIC elements after KOMONSAKINAME, which both blocks share, so only the
        // differing names are compared.
        std::string basic = Between(bytes, "</KOMONSAKINAME>", "</BASIC>");
        // Collects the name of each opening tag up to its '>', skipping closing tags:
        // "<A>1</A><B>2</B>" gives "A B".
        for (std::size_t pos = basic.find("<"); pos != std::string::npos;
             pos = basic.find("<", pos + 1)) {
            if (basic[pos + 1] != '/') {
                names += (names.empty() ? "" : " ") +
                         basic.substr(pos + 1, basic.find('>', pos) - pos - 1);
            }
        }
        EXPECT_EQ(names, c.basic);
        // Only the odd parameters have these elements; with these conditions AOSIROKUBUN is 1 and
        // SYOTOKUSYURUI is the income kind 3.
        if (c.hostParameter % 2 == 1) {
            EXPECT_EQ(Between(bytes, "<AOSIROKUBUN>", "</"), "1");
            EXPECT_EQ(Between(bytes, "<SYOTOKUSYURUI>", "</"), "3");
        }
    }
}

TEST_F(ComDataExportTest, UnknownFunctionIdEndsWithCode256AndNoFile) {
    // Parameter 5 is no known function id, so BASIC cannot be built: runExport shows one error
    // with an OK button, returns Failed, never runs the body and leaves no file.
    TestExporter exporter(exportSetup(), 5);
    bool bodyWritten = false;
    exporter.body = [&](XmlDocumentWriter&) { bodyWritten = true; };
    EXPECT_EQ(exporter.runExport({conditions2012(), output("out.xml")}, ui_).result,
              ExportResult::Failed);
    EXPECT_FALSE(bodyWritten);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui_.messages[0].buttons, Buttons::Ok);
    // The message is the error text and then the failing step, each ended by a carriage return.
    EXPECT_EQ(ui_.messages[0].text,
              "業務Prefixが条件に加えられていません。\rSetBasicNode(BASICﾉｰﾄﾞを作成)\r");
    EXPECT_FALSE(fs::exists(output("out.xml")));
}

TEST_F(ComDataExportTest, ExportErrorsAreShownAndNothingIsWritten) {
    // Notice codes are shown as information and give Notice; the other codes are errors and give
    // Failed. None of the four outcomes carries figures.
    const struct {
        ExportErrorCode code;
        MessageKind kind;
        ExportResult result;
    } cases[] = {
        {ExportErrorCode::Notice, MessageKind::Information, ExportResult::Notice},
        {ExportErrorCode::OtherNotice, MessageKind::Information, ExportResult::Notice},
        {ExportErrorCode::StatementNotLoaded, MessageKind::Error, ExportResult::Failed},
        {ExportErrorCode::UndatedAssets, MessageKind::Error, ExportResult::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        test::RecordingInteraction ui;
        // A file from before the run shows that a failed export neither replaces nor truncates it,
        // even though DATA had already been added.
        WriteBytes(output("out.xml"), "previous");
        TestExporter exporter(exportSetup(), 2);
        exporter.body = [&](XmlDocumentWriter& doc) {
            doc.addNode({}, "DATA");
            // The detail given to the error follows its text in the shown message.
            throw ExportError("取得年月が設定されていません。", c.code, "資産名:机");
        };
        const ExportOutcome outcome = exporter.runExport({conditions2012(), output("out.xml")}, ui);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_FALSE(outcome.figures);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].kind, c.kind);
        EXPECT_EQ(ui.messages[0].text, "取得年月が設定されていません。\r資産名:机\r");
        EXPECT_EQ(ReadBytes(output("out.xml")), "previous");
    }
}

TEST_F(ComDataExportTest, OtherErrorsPassToTheCaller) {
    TestExporter exporter(exportSetup(), 2);
    // Errors other than ExportError are not shown: they reach the caller, and no output file is
    // created.
    exporter.body = [](XmlDocumentWriter&) { throw std::runtime_error("database gone"); };
    EXPECT_THROW(exporter.runExport({conditions2012(), output("out.xml")}, ui_),
                 std::runtime_error);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(fs::exists(output("out.xml")));

    // A file that cannot be written is not an export error either.
    TestExporter unwritable(exportSetup(), 2);
    // A missing folder makes the write fail with std::system_error, which also reaches the caller
    // with no message.
    EXPECT_THROW(unwritable.runExport({conditions2012(), output("missing/out.xml")}, ui_),
                 std::system_error);
}

TEST_F(ComDataExportTest, InstalledProductComesFromTheNewestMatchingSubkey) {
    // The registry is kept in an ini file under the temp folder, so the test writes its own
    // subkeys.
    RegistryStore registry(folder_.path() / "registry.ini");
    registry.writeString("SOFTWARE\\Maker\\KorvanZaimu08", "Product", "旧財務");
    registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Product", "Korvan財務");
    registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09", "Version", "9.0.3");
    registry.writeString("SOFTWARE\\Maker\\KorvanZaimu09Net", "Product", "Korvan財務Net");
    registry.writeString("SOFTWARE\\Maker\\Zeimu09", "Product", "税務");
    // Of the subkeys with the prefix, KorvanZaimu09Net is the one read, not KorvanZaimu09 or
    // KorvanZaimu08, whatever the letter case of the prefix; Zeimu09 never matches.
    EXPECT_EQ(ReadInstalledProductValue(registry, "SOFTWARE\\Maker", "KORVANZAIMU", "Product"),
              "Korvan財務Net");
    // The value comes only from that one subkey, so the Version stored under KorvanZaimu09 is not
    // used.
    EXPECT_EQ(ReadInstalledProductValue(registry, "SOFTWARE\\Maker", "KorvanZaimu", "Version"),
              ""); // the newest matching subkey has no version
    // An absent parent key, or a prefix no subkey has, gives an empty string rather than an error.
    EXPECT_EQ(ReadInstalledProductValue(registry, "SOFTWARE\\Other", "KorvanZaimu", "Product"), "");
    EXPECT_EQ(ReadInstalledProductValue(registry, "SOFTWARE\\Maker", "Missing", "Product"), "");
}

} // namespace
} // namespace verda
