#include "export/xml_document_writer.h"

#include "common/ascii_case.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"

#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace verda {
namespace {

const xmlChar* Xml(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. The document only
// holds UTF-8 that libxml2 itself produced or accepted, so a broken sequence
// is taken byte by byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t c = lead;
    if (lead >= 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else if (lead >= 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    }
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        ++pos;
        return lead;
    }
    ++pos;
    for (int i = 0; i < extra; ++i) {
        c = (c << 6) | (byte(pos) & 0x3F);
        ++pos;
    }
    return c;
}

// The serialised document (UTF-8) as Shift-JIS bytes. A character without a
// Shift-JIS form can only stand in a text or an attribute value (names are
// checked when they enter the document), where a character reference keeps
// it intact for the reader.
std::string EncodeForFile(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t runStart = 0;
    std::size_t pos = 0;
    const auto flush = [&](std::size_t end) {
        if (end > runStart) {
            out += Utf8ToSjis(utf8.substr(runStart, end - runStart));
        }
    };
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(utf8, pos);
        if (c < 0x80 || IsSjisEncodable(c)) {
            continue;
        }
        flush(start);
        out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
        runStart = pos;
    }
    flush(utf8.size());
    return out;
}

void CheckName(const std::string& name) {
    if (xmlValidateName(Xml(name), 0) != 0) {
        throw std::invalid_argument("xml: not an element or attribute name: " + name);
    }
    std::size_t pos = 0;
    while (pos < name.size()) {
        if (!IsSjisEncodable(NextCodePoint(name, pos))) {
            throw std::invalid_argument("xml: name has no Shift_JIS form: " + name);
        }
    }
}

} // namespace

XmlDocumentWriter::XmlDocumentWriter(std::string_view version, std::string_view encoding,
                                     std::string_view standalone)
    : version_(version), standalone_(standalone) {
    if (AsciiLower(encoding) != "shift_jis") {
        throw std::invalid_argument("xml: the file can only be written in Shift_JIS");
    }
    doc_ = xmlNewDoc(Xml(version_));
    if (doc_ == nullptr) {
        throw std::bad_alloc();
    }
}

XmlDocumentWriter::~XmlDocumentWriter() {
    xmlFreeDoc(doc_);
}

std::string XmlDocumentWriter::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

XmlDocumentWriter::Node XmlDocumentWriter::CreateRoot(std::string_view name,
                                                      std::string_view namespaceUri) {
    const std::string escapedName = Escape(name);
    CheckName(escapedName);
    xmlNode* root = xmlNewDocNode(doc_, nullptr, Xml(escapedName), nullptr);
    if (!namespaceUri.empty()) {
        const std::string uri = Escape(namespaceUri);
        xmlNs* ns = xmlNewNs(root, Xml(uri), nullptr);
        xmlSetNs(root, ns);
    }
    xmlNode* old = xmlDocSetRootElement(doc_, root);
    if (old != nullptr) {
        xmlFreeNode(old);
    }
    return Node(root);
}

xmlNode* XmlDocumentWriter::MakeElement(xmlNode* parent, std::string_view name,
                                        std::string_view attrName, std::string_view attrValue) {
    const std::string escapedName = Escape(name);
    CheckName(escapedName);
    std::string escapedAttr;
    if (!attrName.empty()) {
        escapedAttr = Escape(attrName);
        CheckName(escapedAttr);
    }
    xmlNode* node = xmlNewDocNode(doc_, nullptr, Xml(escapedName), nullptr);
    xmlAddChild(parent, node);
    if (!attrName.empty()) {
        // xmlNewProp keeps the value as it is: no entity in it is resolved.
        xmlNewProp(node, Xml(escapedAttr), Xml(Escape(attrValue)));
    }
    return node;
}

XmlDocumentWriter::Node XmlDocumentWriter::AddNode(Node parent, std::string_view name,
                                                   std::string_view attrName,
                                                   std::string_view attrValue) {
    xmlNode* target = parent.node_ != nullptr ? parent.node_ : xmlDocGetRootElement(doc_);
    if (target == nullptr) {
        throw std::logic_error("xml: AddNode before CreateRoot");
    }
    return Node(MakeElement(target, name, attrName, attrValue));
}

void XmlDocumentWriter::AddTextNode(Node parent, std::string_view name, std::string_view text,
                                    std::string_view attrName, std::string_view attrValue) {
    if (parent.node_ == nullptr) {
        throw std::logic_error("xml: AddTextNode needs a parent element");
    }
    xmlNode* node = MakeElement(parent.node_, name, attrName, attrValue);
    if (text.empty()) {
        return;
    }
    const std::string escaped = Escape(text);
    // A text node takes its content verbatim, unlike xmlNodeSetContent, which
    // would read the entities the escaping just produced.
    xmlAddChild(node, xmlNewDocText(doc_, Xml(escaped)));
}

std::string XmlDocumentWriter::SaveToBytes() const {
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer) {
        throw std::bad_alloc();
    }
    xmlSaveCtxt* ctxt = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL);
    if (ctxt == nullptr) {
        throw std::runtime_error("xml: cannot serialise the document");
    }
    const long written = xmlSaveDoc(ctxt, doc_);
    xmlSaveClose(ctxt);
    if (written < 0) {
        throw std::runtime_error("xml: cannot serialise the document");
    }
    std::string declaration = "<?xml version=\"" + version_ + "\" encoding=\"Shift_JIS\"";
    if (!standalone_.empty()) {
        declaration += " standalone=\"" + standalone_ + "\"";
    }
    declaration += "?>\n";
    const std::string_view body(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                                static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    return declaration + EncodeForFile(body);
}

void XmlDocumentWriter::SaveToFile(const std::string& fileName) const {
    const std::string bytes = SaveToBytes();
    try {
        WriteFileAtomically(fileName, bytes);
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), "cannot write the file " + fileName);
    }
}

} // namespace verda
