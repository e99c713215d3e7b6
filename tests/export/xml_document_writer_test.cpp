/*
 * Tests for XmlDocumentWriter and ShiftJisFileEncoder that fix exact output bytes, escaping,
 * refusal of malformed input and atomic saving. Most tests build a document with createRoot,
 * addNode and addTextNode. They then compare saveToBytes or the saved file with literal bytes, or
 * read it back through libxml2 as code page 932. Nodes must be added in document order: adding a
 * sibling closes the earlier ones, and finish closes everything. Saving tests count the entries of
 * a TempFolder to show that no temporary file is left behind, and the streaming tests expect an
 * AtomicFileWriter to receive the same bytes as the in-memory document.
 */
#include "export/xml_document_writer.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"
#include "support/temp_folder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <system_error>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

// A fresh folder and the number of entries in it.
class TempFolder : public test::TempFolder {
public:
    // directory_iterator lists hidden entries and skips "." and "..", so a leftover dot-named
    // temporary file raises the count above the number of saved files.
    int entries() const {
        return static_cast<int>(std::distance(fs::directory_iterator(path()), {}));
    }
};

using XmlDocPtr = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Parses the file the way the Windows reader does: "Shift_JIS" is code page
// 932 there, extension characters included.
XmlDocPtr Parse(const std::string& bytes) {
    // Passing "CP932" overrides the encoding in the declaration, so extension characters decode as
    // the Windows reader would decode them. A null result means the bytes did not parse.
    return XmlDocPtr(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "CP932", 0),
        &xmlFreeDoc);
}

// Depth-first search in document order: each child is tested, then searched, before its next
// sibling. The result is the first matching element below parent, never parent itself, or null.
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

// Copies a libxml2-allocated string and frees it. Null, as for an absent attribute, becomes "", so
// a missing attribute and an empty one compare equal.
std::string Take(xmlChar* text) {
    std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

// The expected layout indents two spaces per level, writes an empty text as a self-closing element
// and keeps leading blanks in a text.
TEST(XmlDocumentWriterTest, WritesDeclarationElementsAndShiftJisBytesExactly) {
    TempFolder folder;
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.createRoot("REPORT", "");
    // An empty handle adds the node under the root.
    const auto system = doc.addNode({}, "SYSTEM");
    doc.addTextNode(system, "NAME", "資産");
    doc.addTextNode(system, "EMPTY", "");
    const auto item = doc.addNode({}, "SISAN", "Count", "1");
    doc.addTextNode(item, "SUURYO", "  1.00");
    doc.saveToFile((folder.path() / "out.xml").string());

    // The NAME text must appear as Shift_JIS bytes, not as UTF-8.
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
    // Only out.xml is left, so the save left no temporary file.
    EXPECT_EQ(folder.entries(), 1);
}

// An empty third constructor argument omits standalone from the declaration, and a non-empty one
// writes it after encoding.
TEST(XmlDocumentWriterTest, StandaloneIsDeclaredOnlyWhenGiven) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "yes");
    doc.createRoot("R", "");
    EXPECT_EQ(doc.saveToBytes(),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>\n<R/>\n");
}

// Ampersand goes first, so "&lt;" becomes "&amp;lt;" instead of staying unchanged. Quote and
// apostrophe are escaped too, and multibyte and empty input pass through as they are.
TEST(XmlDocumentWriterTest, EscapesTheFiveCharactersAmpersandFirst) {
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
        EXPECT_EQ(XmlDocumentWriter::escape(c.in), c.out);
    }
}

// Texts and attribute values are escaped once when added and again when written, so "&" reaches
// the file as "&amp;amp;".
TEST(XmlDocumentWriterTest, FileCarriesMarkupCharactersEscapedTwice) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.createRoot("R", "");
    const auto item = doc.addNode({}, "I", "Count", "a\"b");
    doc.addTextNode(item, "T", "A&B<C>'D'");
    const std::string bytes = doc.saveToBytes();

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

// 8364 is 0x20AC, the euro sign's code point. 128512 is 0x1F600, one reference for the whole
// four-byte character and not two surrogate halves. References appear in both text and attribute
// value.
TEST(XmlDocumentWriterTest, CharactersWithoutShiftJisFormBecomeCharacterReferences) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.createRoot("R", "");
    // Euro sign and a character outside the BMP between ordinary text, and
    // two characters of code page 932's extensions, which stay bytes.
    doc.addTextNode(root, "T", "a€b😀髙①", "v", "€");
    const std::string bytes = doc.saveToBytes();
    EXPECT_NE(bytes.find("<T v=\"&#8364;\">a&#8364;b&#128512;\xFB\xFC\x87\x40</T>"),
              std::string::npos)
        << bytes;

    const XmlDocPtr parsed = Parse(bytes);
    ASSERT_TRUE(parsed);
    xmlNode* t = FindElement(reinterpret_cast<xmlNode*>(parsed.get()), "T");
    ASSERT_NE(t, nullptr);
    // Reading back through CP932 gives the original UTF-8, references and extension bytes
    // included.
    EXPECT_EQ(Take(xmlNodeGetContent(t)), "a€b😀髙①");
    EXPECT_EQ(Take(xmlGetProp(t, BAD_CAST "v")), "€");
}

// An empty attribute name drops the attribute even when a value is given, and an empty text still
// gives a self-closing element.
TEST(XmlDocumentWriterTest, EmptyAttributeNameAddsNoAttributeAndAddNodeDefaultsToRoot) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.createRoot("REPORT", "");
    doc.addNode({}, "DATA", "", "ignored");
    doc.addTextNode(root, "X", "", "", "ignored");
    EXPECT_EQ(doc.saveToBytes(), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                                 "<REPORT>\n  <DATA/>\n  <X/>\n</REPORT>\n");
}

// A non-empty namespace becomes a default xmlns declaration on the root.
TEST(XmlDocumentWriterTest, RootWithNamespace) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.createRoot("R", "urn:x");
    EXPECT_EQ(doc.saveToBytes(),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R xmlns=\"urn:x\"/>\n");
}

// Adding before createRoot is a logic_error, and a name containing "&", a name starting with a
// digit or a name containing a character without a Shift_JIS form is an invalid_argument. The
// constructor accepts Shift_JIS and refuses UTF-8.
TEST(XmlDocumentWriterTest, RefusesWhatWouldNotBeWellFormed) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    EXPECT_THROW(doc.addNode({}, "X"), std::logic_error);
    const auto root = doc.createRoot("R", "");
    EXPECT_THROW(doc.addNode(root, "A&B"), std::invalid_argument);
    EXPECT_THROW(doc.addNode(root, "A", "1x", "v"), std::invalid_argument);
    EXPECT_THROW(doc.addNode(root, "名€"), std::invalid_argument);
    EXPECT_THROW(doc.addTextNode({}, "X", "t"), std::logic_error);
    EXPECT_THROW(XmlDocumentWriter("1.0", "UTF-8", ""), std::invalid_argument);
}

// The old 5000 bytes are longer than the new output, so an exact match also proves none of the old
// bytes remain.
TEST(XmlDocumentWriterTest, SaveReplacesAnExistingFile) {
    TempFolder folder;
    const fs::path target = folder.path() / "out.xml";
    WriteBytes(target, std::string(5000, 'x'));
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.createRoot("R", "");
    doc.saveToFile(target.string());
    EXPECT_EQ(ReadBytes(target), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R/>\n");
    EXPECT_EQ(folder.entries(), 1);
}

TEST(XmlDocumentWriterTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    const fs::path target = folder.path() / "out.xml";
    const std::string old = "old content";
    WriteBytes(target, old);
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.createRoot("R", "");
    // 4096 bytes of text push the output far past the 100-byte limit set below.
    doc.addTextNode(root, "T", std::string(4096, 'a'));

    // A file size limit makes the write fail half way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Without this, passing the size limit raises SIGXFSZ, which ends the process; when it is
    // ignored, the write fails with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised back to the saved value without
    // privileges.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(doc.saveToFile(target.string()), std::system_error);
    // Restored right after the save so nothing else in the run is limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The old content is intact and only one entry remains, so the half-written temporary file was
    // removed.
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(folder.entries(), 1);
}

// The save must fail without creating the missing folder or any file in the existing one.
TEST(XmlDocumentWriterTest, SaveIntoMissingFolderFailsWithoutCreatingAnything) {
    TempFolder folder;
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.createRoot("R", "");
    EXPECT_THROW(doc.saveToFile((folder.path() / "missing" / "out.xml").string()),
                 std::system_error);
    EXPECT_EQ(folder.entries(), 0);
}

// Parses strictly: any well-formedness error fails, nothing is recovered.
bool WellFormed(const std::string& bytes) {
    // The two flags only silence reports. Without XML_PARSE_RECOVER, any fatal error still yields
    // null.
    const XmlDocPtr doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      "CP932", XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                        &xmlFreeDoc);
    return doc != nullptr;
}

// Control characters below 0x20 other than tab, line feed and carriage return, and U+FFFE and
// U+FFFF, must be dropped from text and attribute values, with the text on both sides joined.
TEST(XmlDocumentWriterTest, CharactersXmlCannotCarryAreLeftOutOfEveryText) {
    std::vector<std::string> forbidden;
    for (char c = 1; c < 0x20; ++c) {
        if (c != '\t' && c != '\n' && c != '\r') {
            forbidden.emplace_back(1, c);
        }
    }
    forbidden.emplace_back("\xEF\xBF\xBE"); // U+FFFE
    forbidden.emplace_back("\xEF\xBF\xBF"); // U+FFFF
    for (const std::string& bad : forbidden) {
        // The trace shows the first byte only, so U+FFFE and U+FFFF both appear as 239.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(bad[0])));
        XmlDocumentWriter doc("1.0", "Shift_JIS", "");
        const auto root = doc.createRoot("REPORT", "");
        const auto item = doc.addNode(root, "ITEM", "NAME", "属" + bad + "性");
        doc.addTextNode(item, "TEXT", "山田" + bad + "商店", "KIND", bad);
        doc.addTextNode(item, "ONLY", bad);
        const std::string bytes = doc.saveToBytes();
        ASSERT_TRUE(WellFormed(bytes)) << bytes;
        const XmlDocPtr parsed = Parse(bytes);
        xmlNode* top = xmlDocGetRootElement(parsed.get());
        EXPECT_EQ(Take(xmlNodeGetContent(FindElement(top, "TEXT"))), "山田商店");
        EXPECT_EQ(Take(xmlNodeGetContent(FindElement(top, "ONLY"))), "");
        EXPECT_EQ(Take(xmlGetProp(FindElement(top, "ITEM"), BAD_CAST "NAME")), "属性");
        // Take gives "" whether KIND was written empty or left out.
        EXPECT_EQ(Take(xmlGetProp(FindElement(top, "TEXT"), BAD_CAST "KIND")), "");
    }
    // Tab, line feed and carriage return stay.
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.createRoot("R", "");
    doc.addTextNode(root, "T", "a\tb\nc\rd");
    const std::string bytes = doc.saveToBytes();
    ASSERT_TRUE(WellFormed(bytes));
    EXPECT_EQ(Take(xmlNodeGetContent(FindElement(xmlDocGetRootElement(Parse(bytes).get()), "T"))),
              "a\tb\nc\rd");
}

// Each refused call must throw on every attempt and leave no partly opened element, so the root
// ends with exactly the two T elements.
TEST(XmlDocumentWriterTest, ABadNameIsRefusedEveryTimeAndLeavesNoMarkupBehind) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.createRoot("R", "");
    doc.addTextNode(root, "T", "1");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_THROW(doc.addNode(root, "A&B"), std::invalid_argument);
        // The bad attribute name must be refused before T is opened. Otherwise a stray T would
        // raise the count above 2.
        EXPECT_THROW(doc.addTextNode(root, "T", "x", "1x", "v"), std::invalid_argument);
        EXPECT_THROW(doc.addTextNode(root, "名€", "x"), std::invalid_argument);
    }
    doc.addTextNode(root, "T", "2");
    const std::string bytes = doc.saveToBytes();
    ASSERT_TRUE(WellFormed(bytes)) << bytes;
    const XmlDocPtr parsed = Parse(bytes);
    const xmlNode* top = xmlDocGetRootElement(parsed.get());
    int texts = 0;
    for (const xmlNode* n = top->children; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            ++texts;
        }
    }
    EXPECT_EQ(texts, 2) << bytes;
}

// The message joins its Japanese parts with "\r" and carries the path as given, a cause text for
// the error and ENOENT as the code.
TEST(XmlDocumentWriterTest, AFailedSaveIsReportedInJapaneseWithPathAndCause) {
    TempFolder folder;
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    doc.createRoot("R", "");
    const std::string target = (folder.path() / "missing" / "out.xml").string();
    try {
        doc.saveToFile(target);
        // Reached only if the save did not throw; FAIL also ends the test.
        FAIL() << "saved";
    } catch (const std::system_error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what, "中間ファイルを書き込めませんでした。\rファイル: " + target +
                            "\r原因: ファイルまたはフォルダが見つかりません。");
        EXPECT_EQ(e.code().value(), ENOENT);
    }
}

// The Shift-JIS bytes of a text encoded in one piece.
std::string EncodeWhole(std::string_view utf8) {
    std::string out;
    ShiftJisFileEncoder encoder;
    encoder.encode(utf8, out);
    encoder.finish(out);
    return out;
}

// Every pair of cut points is tried, including empty pieces and cuts inside a UTF-8 sequence.
// "😀😀😀" is 12 bytes, so it gives 91 pairs. Incomplete trailing bytes must be held until the next
// piece arrives.
TEST(ShiftJisFileEncoderTest, PiecesCutInsideACharacterGiveTheSameBytes) {
    // Two-, three- and four-byte sequences, with and without a Shift-JIS form.
    const std::string texts[] = {
        "資産€😀a&b髙①ｱ",
        "😀😀😀",
        "éx€",
        "ab",
    };
    for (const std::string& text : texts) {
        const std::string whole = EncodeWhole(text);
        for (std::size_t cut1 = 0; cut1 <= text.size(); ++cut1) {
            for (std::size_t cut2 = cut1; cut2 <= text.size(); ++cut2) {
                SCOPED_TRACE(text + " cut at " + std::to_string(cut1) + "," + std::to_string(cut2));
                std::string out;
                ShiftJisFileEncoder encoder;
                encoder.encode(std::string_view(text).substr(0, cut1), out);
                encoder.encode(std::string_view(text).substr(cut1, cut2 - cut1), out);
                encoder.encode(std::string_view(text).substr(cut2), out);
                encoder.finish(out);
                EXPECT_EQ(out, whole);
            }
        }
    }
    // Characters with no Shift_JIS form become references at the encoder level too.
    EXPECT_EQ(EncodeWhole("資€😀"), "\x8E\x91&#8364;&#128512;");
}

// A document of many items with multibyte texts, written through `doc`.
void WriteLargeDocument(XmlDocumentWriter& doc) {
    const auto root = doc.createRoot("REPORT", "");
    const auto data = doc.addNode(root, "DATA");
    for (int i = 0; i < 3000; ++i) {
        const auto item = doc.addNode(data, "SISAN", "Count", std::to_string(i + 1));
        // Odd lengths move the character boundaries against the pieces.
        doc.addTextNode(item, "SISANMEI",
                        std::string(static_cast<std::size_t>(i % 7), 'x') + "資産€名前😀" +
                            std::to_string(i));
        doc.addTextNode(item, "TEKIYOU", i % 3 == 0 ? "" : "A&B\r");
    }
}

TEST(XmlDocumentWriterTest, StreamedFileHoldsTheBytesOfTheDocumentInMemory) {
    TempFolder folder;
    const fs::path target = folder.path() / "out.xml";
    XmlDocumentWriter inMemory("1.0", "Shift_JIS", "");
    WriteLargeDocument(inMemory);
    const std::string expected = inMemory.saveToBytes();
    // Guards that the document is large, so the streamed comparison covers long output.
    ASSERT_GT(expected.size(), 300000u);

    {
        AtomicFileWriter file(target);
        // The fourth argument makes the writer stream into the AtomicFileWriter instead of keeping
        // the document in memory.
        XmlDocumentWriter streamed("1.0", "Shift_JIS", "", file);
        WriteLargeDocument(streamed);
        // finish closes the open elements. commit then makes the file visible at the target.
        streamed.finish();
        // Nothing is visible at the target before the commit.
        EXPECT_FALSE(fs::exists(target));
        file.commit();
    }
    EXPECT_EQ(ReadBytes(target), expected);
    EXPECT_EQ(folder.entries(), 1);
    // The expected bytes must also be well-formed.
    EXPECT_TRUE(Parse(expected));
}

// Leaving the scope without commit discards the streamed file: the old content stays and no
// temporary file remains.
TEST(XmlDocumentWriterTest, StreamedFileThatIsNotCommittedLeavesTheOldFile) {
    TempFolder folder;
    const fs::path target = folder.path() / "out.xml";
    WriteBytes(target, "old");
    {
        AtomicFileWriter file(target);
        XmlDocumentWriter streamed("1.0", "Shift_JIS", "", file);
        WriteLargeDocument(streamed);
        streamed.finish();
    }
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(folder.entries(), 1);
}

// The bytes libxml2's own serialiser gives for the same document (format on,
// UTF-8, declaration written by hand), after the writer's first escaping.
std::string SerialisedByLibxml2(std::string_view text, std::string_view attr) {
    XmlDocPtr doc(xmlNewDoc(BAD_CAST "1.0"), &xmlFreeDoc);
    xmlNode* root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "R", nullptr);
    xmlDocSetRootElement(doc.get(), root);
    xmlNode* a = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "A", nullptr);
    xmlAddChild(root, a);
    // Escaping first and letting libxml2 escape again mirrors the writer's two levels.
    xmlNewProp(a, BAD_CAST "v", BAD_CAST XmlDocumentWriter::escape(attr).c_str());
    xmlNode* t = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "T", nullptr);
    xmlAddChild(a, t);
    if (!text.empty()) {
        xmlAddChild(t, xmlNewDocText(doc.get(), BAD_CAST XmlDocumentWriter::escape(text).c_str()));
    }
    xmlAddChild(root, xmlNewDocNode(doc.get(), nullptr, BAD_CAST "E", nullptr));
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    xmlSaveCtxt* ctxt = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL);
    xmlSaveDoc(ctxt, doc.get());
    xmlSaveClose(ctxt);
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n" +
           std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

// The cases cover markup characters, text that is already escaped, line breaks and tabs in text
// and attribute value, full-width characters, empty values and surrounding blanks. The writer's
// output is converted to UTF-8 before the comparison.
TEST(XmlDocumentWriterTest, EscapesAndLaysOutTextsAsTheLibxml2SerialiserDoes) {
    const struct {
        std::string text;
        std::string attr;
    } cases[] = {
        {"plain", "1"},           {"A&B<C>\"D\"'E'", "a&b<c>\"d\"'e'"},
        {"&amp;&lt;", "&quot;"},  {"line\rbreak\nand\ttab", "line\rbreak\nand\ttab"},
        {"資産名　全角", "名前"}, {"", ""},
        {"  blanks  ", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.attr);
        XmlDocumentWriter doc("1.0", "Shift_JIS", "");
        const auto root = doc.createRoot("R", "");
        const auto a = doc.addNode(root, "A", "v", c.attr);
        doc.addTextNode(a, "T", c.text);
        // Adding under the root closes A first.
        doc.addNode({}, "E");
        EXPECT_EQ(SjisToUtf8(doc.saveToBytes()), SerialisedByLibxml2(c.text, c.attr));
    }
}

// Adding B closes A, so children of A, a second root and anything added after finish are refused,
// and the refused calls leave the output unchanged.
TEST(XmlDocumentWriterTest, RefusesAnElementBelowOneAlreadyClosed) {
    XmlDocumentWriter doc("1.0", "Shift_JIS", "");
    const auto root = doc.createRoot("R", "");
    const auto first = doc.addNode(root, "A");
    doc.addNode(root, "B");
    EXPECT_THROW(doc.addNode(first, "C"), std::logic_error);
    EXPECT_THROW(doc.addTextNode(first, "C", "t"), std::logic_error);
    EXPECT_THROW(doc.createRoot("R2", ""), std::logic_error);
    doc.finish();
    EXPECT_THROW(doc.addNode(root, "D"), std::logic_error);
    EXPECT_EQ(doc.saveToBytes(), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                                 "<R>\n  <A/>\n  <B/>\n</R>\n");
}

} // namespace
} // namespace verda
