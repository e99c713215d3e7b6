#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verda {

class AtomicFileWriter;

/// Turns the UTF-8 text of the intermediate file into its Shift_JIS bytes,
/// piece by piece: a piece may end inside a UTF-8 sequence, whose first bytes
/// wait for the next piece. A character that Shift_JIS cannot hold becomes a
/// character reference ("&#8364;"); the file only carries such characters in
/// texts and attribute values, where a reference keeps them intact.
class ShiftJisFileEncoder {
public:
    /// Appends the bytes of `utf8` to `out`, keeping an incomplete sequence
    /// at its end for the next call.
    void encode(std::string_view utf8, std::string& out);
    /// Appends what is still kept (a sequence that never completed, taken
    /// byte by byte).
    void finish(std::string& out);

private:
    std::string held_;
};

/// Writer of the intermediate file, element by element.
///
/// Every name and value passes through `Escape` before it is written, and is
/// then escaped once more as markup, as an XML serialiser would. The file
/// therefore carries the five characters & < > " ' escaped twice ("A&B" is
/// written as "A&amp;amp;B"); the tax-return application reads the file that
/// way and undoes the first escaping itself. The layout is two blanks of
/// indentation per level, one element per line, an element without content
/// written as "<NAME/>".
///
/// Texts are UTF-8 on the caller's side. The file is written in Shift_JIS;
/// a character that Shift_JIS cannot hold is written as a character reference
/// ("&#8364;") instead of failing the save.
///
/// Elements are written in document order: a new element goes below an
/// element still open (its parent), which closes every element opened after
/// the parent. Writing below an element already closed is a logic error.
class XmlDocumentWriter {
public:
    /// An element of the document, as long as it is open.
    class Node {
    public:
        Node() = default;
        bool isNull() const { return serial_ == 0; }

    private:
        friend class XmlDocumentWriter;
        Node(std::size_t depth, std::uint64_t serial) : depth_(depth), serial_(serial) {}
        std::size_t depth_ = 0;
        std::uint64_t serial_ = 0;
    };

    /// A document kept in memory (`saveToBytes`, `saveToFile`), with the XML
    /// version and encoding of the declaration; `standalone` ("yes"/"no") is
    /// declared only when not empty. The only encoding the file can be
    /// written in is "Shift_JIS".
    XmlDocumentWriter(std::string_view version, std::string_view encoding,
                      std::string_view standalone);
    /// A document streamed into `file` as it is written, in pieces of a fixed
    /// size, so that its memory does not grow with the document; `Finish`
    /// ends it (the caller commits the file).
    XmlDocumentWriter(std::string_view version, std::string_view encoding,
                      std::string_view standalone, AtomicFileWriter& file);
    ~XmlDocumentWriter();
    XmlDocumentWriter(const XmlDocumentWriter&) = delete;
    XmlDocumentWriter& operator=(const XmlDocumentWriter&) = delete;

    /// Replaces & < > " ' by their entities, "&" first, so that an entity the
    /// text already holds is escaped again ("&lt;" becomes "&amp;lt;").
    /// Characters XML 1.0 cannot carry (control characters other than tab,
    /// line feed and carriage return) are left out, so that the file is
    /// well-formed whatever the database holds.
    static std::string escape(std::string_view text);

    /// Creates the document element. An empty namespace URI gives none.
    /// Throws std::invalid_argument when the escaped name is not an XML name.
    Node createRoot(std::string_view name, std::string_view namespaceUri);

    /// Appends an element to `parent`, or to the document element when
    /// `parent` is null, and sets one attribute when `attrName` is not empty.
    Node addNode(Node parent, std::string_view name, std::string_view attrName = {},
                 std::string_view attrValue = {});

    /// Appends an element holding `text` to `parent` (required); an empty
    /// text gives an empty element. One attribute when `attrName` is not empty.
    void addTextNode(Node parent, std::string_view name, std::string_view text,
                     std::string_view attrName = {}, std::string_view attrValue = {});

    /// Closes every open element and writes what is still waiting. Nothing
    /// can be added afterwards. Throws std::system_error from the file.
    void finish();

    /// The whole file as it would be saved: declaration and document in
    /// Shift_JIS bytes (a document in memory only).
    std::string saveToBytes() const;

    /// Writes the file of a document in memory. The bytes go to a temporary
    /// file in the same folder, which replaces `fileName` only once it is
    /// complete; on any failure an existing file stays as it was and no
    /// temporary file is left behind. Throws FileError (a std::system_error
    /// with the Japanese report of the path and the cause) when the file
    /// cannot be written.
    void saveToFile(const std::string& fileName) const;

private:
    struct Open {
        /// The escaped name, kept in checkedNames_.
        const std::string* name;
        std::uint64_t serial;
    };

    /// Hands the markup waiting in memory to the file once it fills a piece.
    void flushIfFull();
    void flushToFile();
    /// The escaped form of an element or attribute name, checked to be an
    /// XML name with a Shift_JIS form the first time it is used (a document
    /// uses a few names many times). Throws std::invalid_argument.
    const std::string& checkedName(std::string_view name);
    /// Closes the innermost open element.
    void closeTop();
    /// Closes the elements below `parent` and starts a child line in it.
    void openChildLine(Node parent, const char* caller);
    void startElement(std::string_view name, std::string_view attrName, std::string_view attrValue);
    std::string closingMarkup() const;

    struct NameHash {
        using is_transparent = void;
        /// Length, first, middle and last byte: enough to tell a document's
        /// few names apart, and cheaper than hashing every byte of each.
        std::size_t operator()(std::string_view name) const {
            if (name.empty()) {
                return 0;
            }
            const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
            return name.size() ^ (std::size_t{byte(0)} << 8) ^
                   (std::size_t{byte(name.size() / 2)} << 16) ^
                   (std::size_t{byte(name.size() - 1)} << 24);
        }
    };

    std::string declaration_;
    /// Names as given, with their escaped form; the nodes stay where they are.
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> checkedNames_;
    AtomicFileWriter* file_ = nullptr;
    ShiftJisFileEncoder encoder_;
    /// UTF-8 markup not yet passed to the file (all of it in memory).
    std::string pending_;
    std::string encoded_;
    std::vector<Open> open_;
    /// The innermost element's start tag still lacks its ">".
    bool startTagOpen_ = false;
    bool hasRoot_ = false;
    bool finished_ = false;
    std::uint64_t nextSerial_ = 1;
};

} // namespace verda
