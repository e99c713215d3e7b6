#include "export/xml_document_writer.h"
#include "support/temp_folder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <system_error>

namespace verda {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

// A fresh folder and the number of entries in it.
class TempFolder : public test::TempFolder {
public:
    int entries() const {
        return static_cast<int>(std::distance(fs::directory_iterator(path()), {}));
    }
};

using XmlDocPtr = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Parses the file the way the Windows reader does: "Shift_JIS" is code page
// 932 there, extension characters included.
XmlDocPtr Parse(const std::string& bytes) {
    return XmlDocPtr(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "CP932", 0),
        &xmlFreeDoc);
}

xmlNode* FindElement(xmlNode* parent, const char* name) {
    for (xmlNode* n = parent->children; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0) {
            return n;
        }
        if (xmlNode* inner = FindElement(n, name)) {
            return inner;
        }
    }
    return nullptr;
}

std::string Take(xmlChar* text) {
    std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

TEST(TXmlSaveDocTest, WritesDeclarationElementsAndShiftJisBytesExactly) {
    TempFolder folder;
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    const auto system = doc.AddNode({}, "SYSTEM");
    doc.AddTextNode(system, "NAME", "資産");
    doc.AddTextNode(system, "EMPTY", "");
    const auto item = doc.AddNode({}, "SISAN", "Count", "1");
    doc.AddTextNode(item, "SUURYO", "  1.00");
    doc.SaveToFile((folder.path() / "out.xml").string());

    const std::string expected = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                                 "<REPORT>\n"
                                 "  <SYSTEM>\n"
                                 "    <NAME>\x8E\x91\x8E\x59</NAME>\n"
                                 "    <EMPTY/>\n"
                                 "  </SYSTEM>\n"
                                 "  <SISAN Count=\"1\">\n"
                                 "    <SUURYO>  1.00</SUURYO>\n"
                                 "  </SISAN>\n"
                                 "</REPORT>\n";
    EXPECT_EQ(ReadBytes(folder.path() / "out.xml"), expected);
    EXPECT_EQ(folder.entries(), 1);
}

TEST(TXmlSaveDocTest, StandaloneIsDeclaredOnlyWhenGiven) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "yes");
    doc.CreateRoot("R", "");
    EXPECT_EQ(doc.SaveToBytes(),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>\n<R/>\n");
}

TEST(TXmlSaveDocTest, EscapesTheFiveCharactersAmpersandFirst) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A&B", "A&amp;B"},
        {"<>\"'", "&lt;&gt;&quot;&apos;"},
        {"&lt;", "&amp;lt;"},
        {"資産 1", "資産 1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(XmlDocumentWriter::Escape(c.in), c.out);
    }
}

TEST(TXmlSaveDocTest, FileCarriesMarkupCharactersEscapedTwice) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("R", "");
    const auto item = doc.AddNode({}, "I", "Count", "a\"b");
    doc.AddTextNode(item, "T", "A&B<C>'D'");
    const std::string bytes = doc.SaveToBytes();

    EXPECT_NE(bytes.find("<T>A&amp;amp;B&amp;lt;C&amp;gt;&amp;apos;D&amp;apos;</T>"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("Count=\"a&amp;quot;b\""), std::string::npos) << bytes;

    // A reader of the file gets the once-escaped texts back.
    const XmlDocPtr parsed = Parse(bytes);
    ASSERT_TRUE(parsed);
    xmlNode* i = FindElement(reinterpret_cast<xmlNode*>(parsed.get()), "I");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Take(xmlGetProp(i, BAD_CAST "Count")), "a&quot;b");
    EXPECT_EQ(Take(xmlNodeGetContent(FindElement(i, "T"))), "A&amp;B&lt;C&gt;&apos;D&apos;");
}

TEST(TXmlSaveDocTest, CharactersWithoutShiftJisFormBecomeCharacterReferences) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.CreateRoot("R", "");
    // Euro sign and a character outside the BMP between ordinary text, and
    // two characters of code page 932's extensions, which stay bytes.
    doc.AddTextNode(root, "T", "a€b😀髙①", "v", "€");
    const std::string bytes = doc.SaveToBytes();
    EXPECT_NE(bytes.find("<T v=\"&#8364;\">a&#8364;b&#128512;\xFB\xFC\x87\x40</T>"),
              std::string::npos)
        << bytes;

    const XmlDocPtr parsed = Parse(bytes);
    ASSERT_TRUE(parsed);
    xmlNode* t = FindElement(reinterpret_cast<xmlNode*>(parsed.get()), "T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Take(xmlNodeGetContent(t)), "a€b😀髙①");
    EXPECT_EQ(Take(xmlGetProp(t, BAD_CAST "v")), "€");
}

TEST(TXmlSaveDocTest, EmptyAttributeNameAddsNoAttributeAndAddNodeDefaultsToRoot) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.CreateRoot("REPORT", "");
    doc.AddNode({}, "DATA", "", "ignored");
    doc.AddTextNode(root, "X", "", "", "ignored");
    EXPECT_EQ(doc.SaveToBytes(), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                                 "<REPORT>\n  <DATA/>\n  <X/>\n</REPORT>\n");
}

TEST(TXmlSaveDocTest, RootWithNamespace) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("R", "urn:x");
    EXPECT_EQ(doc.SaveToBytes(),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R xmlns=\"urn:x\"/>\n");
}

TEST(TXmlSaveDocTest, RefusesWhatWouldNotBeWellFormed) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    EXPECT_THROW(doc.AddNode({}, "X"), std::logic_error);
    const auto root = doc.CreateRoot("R", "");
    EXPECT_THROW(doc.AddNode(root, "A&B"), std::invalid_argument);
    EXPECT_THROW(doc.AddNode(root, "A", "1x", "v"), std::invalid_argument);
    EXPECT_THROW(doc.AddNode(root, "名€"), std::invalid_argument);
    EXPECT_THROW(doc.AddTextNode({}, "X", "t"), std::logic_error);
    EXPECT_THROW(XmlDocumentWriter("1.0", "UTF-8", ""), std::invalid_argument);
}

TEST(TXmlSaveDocTest, SaveReplacesAnExistingFile) {
    TempFolder folder;
    const fs::path target = folder.path() / "out.xml";
    WriteBytes(target, std::string(5000, 'x'));
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("R", "");
    doc.SaveToFile(target.string());
    EXPECT_EQ(ReadBytes(target), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R/>\n");
    EXPECT_EQ(folder.entries(), 1);
}

TEST(TXmlSaveDocTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    const fs::path target = folder.path() / "out.xml";
    const std::string old = "old content";
    WriteBytes(target, old);
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.CreateRoot("R", "");
    doc.AddTextNode(root, "T", std::string(4096, 'a'));

    // A file size limit makes the write fail half way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(doc.SaveToFile(target.string()), std::system_error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(folder.entries(), 1);
}

TEST(TXmlSaveDocTest, SaveIntoMissingFolderFailsWithoutCreatingAnything) {
    TempFolder folder;
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("R", "");
    EXPECT_THROW(doc.SaveToFile((folder.path() / "missing" / "out.xml").string()),
                 std::system_error);
    EXPECT_EQ(folder.entries(), 0);
}

} // namespace
} // namespace verda
