#include "export/xml_document_writer.h"

#include "common/ascii_case.h"
#include "export/xml_text.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <libxml/tree.h>
#include <stdexcept>
#include <system_error>

namespace verda {
namespace {

// Markup waiting in memory before it goes to the file.
constexpr std::size_t kFlushSize = 64 * 1024;

const xmlChar* Xml(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Bytes of the UTF-8 sequence a lead byte starts (1 for anything else).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. A sequence cut
// short by the end of the text is taken byte by byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const std::size_t extra = SequenceLength(lead) - 1;
    if (extra == 0 || pos + extra >= text.size()) {
        ++pos;
        return lead;
    }
    char32_t c = lead & (0x7F >> (extra + 1));
    ++pos;
    for (std::size_t i = 0; i < extra; ++i) {
        c = (c << 6) | (byte(pos) & 0x3F);
        ++pos;
    }
    return c;
}

// Where the run of ASCII bytes that starts at `pos` ends; eight bytes at a
// time.
std::size_t EndOfAscii(std::string_view text, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (pos + 8 <= text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + pos, 8);
        if ((word & kHighBits) != 0) {
            break;
        }
        pos += 8;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
        ++pos;
    }
    return pos;
}

// Appends the Shift-JIS form of UTF-8 text that holds no character reference
// (Utf8ToSjis without a string of its own for a run of ASCII).
void AppendSjis(std::string_view utf8, std::string& out) {
    if (!utf8.empty()) {
        out += Utf8ToSjis(utf8);
    }
}

// Appends the Shift-JIS form of complete UTF-8 text; a character without one
// becomes a character reference. ASCII, nearly all of the file, is its own
// Shift-JIS form and is copied as it stands; only the characters between two
// ASCII bytes are decoded.
void EncodeComplete(std::string_view utf8, std::string& out) {
    const std::size_t size = utf8.size();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t asciiStart = pos;
        pos = EndOfAscii(utf8, pos);
        out.append(utf8.substr(asciiStart, pos - asciiStart));
        std::size_t runStart = pos;
        while (pos < size && static_cast<unsigned char>(utf8[pos]) >= 0x80) {
            const std::size_t start = pos;
            const char32_t c = NextCodePoint(utf8, pos);
            if (IsSjisEncodable(c)) {
                continue;
            }
            AppendSjis(utf8.substr(runStart, start - runStart), out);
            out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
            runStart = pos;
        }
        AppendSjis(utf8.substr(runStart, pos - runStart), out);
    }
}

// Where the last complete UTF-8 sequence of `text` ends: an incomplete one at
// the very end is left for later.
std::size_t CompleteLength(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto b = static_cast<unsigned char>(text[size - back]);
        if ((b & 0xC0) == 0x80) {
            continue; // a continuation byte: look further back for its lead
        }
        return SequenceLength(b) > back ? size - back : size;
    }
    return size;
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

// Two blanks per level, at most 60 as libxml2's serialiser writes them.
std::string_view Indent(std::size_t level) {
    static const std::string kBlanks(60, ' ');
    return std::string_view(kBlanks).substr(0, std::min(kBlanks.size(), level * 2));
}

// The bytes AppendEscapedForFile must look at: the control characters, the
// five markup characters and 0xEF, which starts U+FFFE and U+FFFF. Every
// other byte, the bytes of Japanese characters included, is copied in runs.
constexpr std::array<bool, 256> kBytesToLookAt = [] {
    std::array<bool, 256> table{};
    for (std::size_t b = 0; b < 0x20; ++b) {
        table[b] = true;
    }
    for (const unsigned char b : {'&', '<', '>', '"', '\'', '\xEF'}) {
        table[b] = true;
    }
    return table;
}();

// Appends a text or attribute value as the file carries it: the writer's own
// escaping of & < > " ' (see XmlDocumentWriter::Escape), then the markup escaping
// of a serialiser, which escapes the "&" of those entities again and writes
// a carriage return, and in an attribute also a line feed and a tab, as a
// character reference. Characters XML cannot carry are left out. All the
// escaping of the file's texts happens here.
void AppendEscapedForFile(std::string& out, std::string_view text, bool attribute) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t runStart = i;
        while (i < text.size() && !kBytesToLookAt[static_cast<unsigned char>(text[i])]) {
            ++i;
        }
        out.append(text.substr(runStart, i - runStart));
        if (i == text.size()) {
            return;
        }
        if (const std::size_t skip = XmlForbiddenLength(text, i)) {
            i += skip;
            continue;
        }
        const char c = text[i++];
        switch (c) {
        case '&':
            out += "&amp;amp;";
            break;
        case '<':
            out += "&amp;lt;";
            break;
        case '>':
            out += "&amp;gt;";
            break;
        case '"':
            out += "&amp;quot;";
            break;
        case '\'':
            out += "&amp;apos;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

void ShiftJisFileEncoder::encode(std::string_view utf8, std::string& out) {
    if (!held_.empty()) {
        // Complete the kept sequence with the first bytes of this piece.
        const std::size_t need = SequenceLength(static_cast<unsigned char>(held_[0]));
        std::size_t take = 0;
        while (held_.size() + take < need && take < utf8.size() &&
               (static_cast<unsigned char>(utf8[take]) & 0xC0) == 0x80) {
            ++take;
        }
        held_.append(utf8.substr(0, take));
        utf8.remove_prefix(take);
        if (held_.size() < need && utf8.empty()) {
            return;
        }
        EncodeComplete(held_, out);
        held_.clear();
    }
    const std::size_t complete = CompleteLength(utf8);
    EncodeComplete(utf8.substr(0, complete), out);
    held_.assign(utf8.substr(complete));
}

void ShiftJisFileEncoder::finish(std::string& out) {
    EncodeComplete(held_, out);
    held_.clear();
}

XmlDocumentWriter::XmlDocumentWriter(std::string_view version, std::string_view encoding,
                                     std::string_view standalone) {
    if (AsciiLower(encoding) != "shift_jis") {
        throw std::invalid_argument("xml: the file can only be written in Shift_JIS");
    }
    declaration_ = "<?xml version=\"" + std::string(version) + "\" encoding=\"Shift_JIS\"";
    if (!standalone.empty()) {
        declaration_ += " standalone=\"" + std::string(standalone) + "\"";
    }
    declaration_ += "?>\n";
}

XmlDocumentWriter::XmlDocumentWriter(std::string_view version, std::string_view encoding,
                                     std::string_view standalone, AtomicFileWriter& file)
    : XmlDocumentWriter(version, encoding, standalone) {
    file_ = &file;
    file_->write(declaration_);
    pending_.reserve(kFlushSize + 4096);
}

XmlDocumentWriter::~XmlDocumentWriter() = default;

std::string XmlDocumentWriter::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : WithoutXmlForbiddenCharacters(text)) {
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

void XmlDocumentWriter::flushIfFull() {
    if (file_ != nullptr && pending_.size() >= kFlushSize) {
        flushToFile();
    }
}

void XmlDocumentWriter::flushToFile() {
    encoded_.clear();
    encoder_.encode(pending_, encoded_);
    pending_.clear();
    file_->write(encoded_);
}

const std::string& XmlDocumentWriter::checkedName(std::string_view name) {
    if (const auto known = checkedNames_.find(name); known != checkedNames_.end()) {
        return known->second;
    }
    std::string escapedName = escape(name);
    CheckName(escapedName);
    return checkedNames_.emplace(std::string(name), std::move(escapedName)).first->second;
}

void XmlDocumentWriter::startElement(std::string_view name, std::string_view attrName,
                                     std::string_view attrValue) {
    const std::string& escapedName = checkedName(name);
    const std::string* escapedAttr = attrName.empty() ? nullptr : &checkedName(attrName);
    pending_ += '<';
    pending_ += escapedName;
    if (escapedAttr != nullptr) {
        pending_ += ' ';
        pending_ += *escapedAttr;
        pending_ += "=\"";
        AppendEscapedForFile(pending_, attrValue, true);
        pending_ += '"';
    }
    open_.push_back({&escapedName, nextSerial_++});
    startTagOpen_ = true;
}

XmlDocumentWriter::Node XmlDocumentWriter::createRoot(std::string_view name,
                                                      std::string_view namespaceUri) {
    if (hasRoot_) {
        throw std::logic_error("xml: the document has its root already");
    }
    const std::string& escapedName = checkedName(name);
    pending_ += '<';
    pending_ += escapedName;
    if (!namespaceUri.empty()) {
        pending_ += " xmlns=\"" + escape(namespaceUri) + "\"";
    }
    open_.push_back({&escapedName, nextSerial_++});
    startTagOpen_ = true;
    hasRoot_ = true;
    flushIfFull();
    return Node(0, open_.back().serial);
}

void XmlDocumentWriter::closeTop() {
    if (startTagOpen_) {
        pending_ += "/>\n";
        startTagOpen_ = false;
    } else {
        pending_ += Indent(open_.size() - 1);
        pending_ += "</";
        pending_ += *open_.back().name;
        pending_ += ">\n";
    }
    open_.pop_back();
}

void XmlDocumentWriter::openChildLine(Node parent, const char* caller) {
    if (finished_ || open_.empty()) {
        throw std::logic_error(std::string("xml: ") + caller + " without an open document element");
    }
    const std::size_t depth = parent.isNull() ? 0 : parent.depth_;
    if (depth >= open_.size() || (!parent.isNull() && open_[depth].serial != parent.serial_)) {
        throw std::logic_error(std::string("xml: ") + caller +
                               " below an element that is closed already");
    }
    while (open_.size() > depth + 1) {
        closeTop();
    }
    if (startTagOpen_) {
        pending_ += ">\n";
        startTagOpen_ = false;
    }
    pending_ += Indent(open_.size());
}

XmlDocumentWriter::Node XmlDocumentWriter::addNode(Node parent, std::string_view name,
                                                   std::string_view attrName,
                                                   std::string_view attrValue) {
    openChildLine(parent, "AddNode");
    startElement(name, attrName, attrValue);
    flushIfFull();
    return Node(open_.size() - 1, open_.back().serial);
}

void XmlDocumentWriter::addTextNode(Node parent, std::string_view name, std::string_view text,
                                    std::string_view attrName, std::string_view attrValue) {
    if (parent.isNull()) {
        throw std::logic_error("xml: AddTextNode needs a parent element");
    }
    openChildLine(parent, "AddTextNode");
    startElement(name, attrName, attrValue);
    const std::size_t textStart = pending_.size() + 1;
    pending_ += '>';
    AppendEscapedForFile(pending_, text, false);
    if (pending_.size() == textStart) {
        // An empty text, or nothing of it can stand in the file.
        pending_.pop_back();
        closeTop();
    } else {
        pending_ += "</";
        pending_ += *open_.back().name;
        pending_ += ">\n";
        startTagOpen_ = false;
        open_.pop_back();
    }
    flushIfFull();
}

std::string XmlDocumentWriter::closingMarkup() const {
    std::string markup;
    for (std::size_t i = open_.size(); i-- > 0;) {
        if (i + 1 == open_.size() && startTagOpen_) {
            markup += "/>\n";
        } else {
            markup += std::string(Indent(i)) + "</" + *open_[i].name + ">\n";
        }
    }
    return markup;
}

void XmlDocumentWriter::finish() {
    if (finished_) {
        return;
    }
    while (!open_.empty()) {
        closeTop();
    }
    finished_ = true;
    if (file_ != nullptr) {
        flushToFile();
        encoded_.clear();
        encoder_.finish(encoded_);
        file_->write(encoded_);
    }
}

std::string XmlDocumentWriter::saveToBytes() const {
    if (file_ != nullptr) {
        throw std::logic_error("xml: a document written to a file is not kept in memory");
    }
    std::string bytes = declaration_;
    ShiftJisFileEncoder encoder;
    encoder.encode(pending_, bytes);
    encoder.encode(closingMarkup(), bytes);
    encoder.finish(bytes);
    return bytes;
}

void XmlDocumentWriter::saveToFile(const std::string& fileName) const {
    const std::string bytes = saveToBytes();
    try {
        WriteFileAtomically(fileName, bytes);
    } catch (const std::system_error& e) {
        throw FileError(e.code().value(), "中間ファイルを書き込めませんでした。", fileName);
    }
}

} // namespace verda
