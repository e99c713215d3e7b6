#pragma once

#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

namespace verda {

/// Thin writer of the intermediate file over a libxml2 document.
///
/// Every name and value passes through `Escape` before it enters the
/// document, and the serialiser escapes markup characters once more when the
/// file is saved. The file therefore carries the five characters & < > " '
/// escaped twice ("A&B" is written as "A&amp;amp;B"); the tax-return
/// application reads the file that way and undoes the first escaping itself.
///
/// Texts are UTF-8 on the caller's side. The file is written in Shift_JIS;
/// a character that Shift_JIS cannot hold is written as a character reference
/// ("&#8364;") instead of failing the save.
class XmlDocumentWriter {
public:
    /// An element of the document; valid while the writer lives.
    class Node {
    public:
        Node() = default;
        bool isNull() const { return node_ == nullptr; }

    private:
        friend class XmlDocumentWriter;
        explicit Node(_xmlNode* node) : node_(node) {}
        _xmlNode* node_ = nullptr;
    };

    /// Creates the document with the XML version and encoding of the
    /// declaration; `standalone` ("yes"/"no") is declared only when not empty.
    /// The only encoding the file can be written in is "Shift_JIS".
    XmlDocumentWriter(std::string_view version, std::string_view encoding,
                      std::string_view standalone);
    ~XmlDocumentWriter();
    XmlDocumentWriter(const XmlDocumentWriter&) = delete;
    XmlDocumentWriter& operator=(const XmlDocumentWriter&) = delete;

    /// Replaces & < > " ' by their entities, "&" first, so that an entity the
    /// text already holds is escaped again ("&lt;" becomes "&amp;lt;").
    static std::string Escape(std::string_view text);

    /// Creates the document element. An empty namespace URI gives none.
    /// Throws std::invalid_argument when the escaped name is not an XML name.
    Node CreateRoot(std::string_view name, std::string_view namespaceUri);

    /// Appends an element to `parent`, or to the document element when
    /// `parent` is null, and sets one attribute when `attrName` is not empty.
    Node AddNode(Node parent, std::string_view name, std::string_view attrName = {},
                 std::string_view attrValue = {});

    /// Appends an element holding `text` to `parent` (required); an empty
    /// text gives an empty element. One attribute when `attrName` is not empty.
    void AddTextNode(Node parent, std::string_view name, std::string_view text,
                     std::string_view attrName = {}, std::string_view attrValue = {});

    /// The whole file as it would be saved: declaration and document in
    /// Shift_JIS bytes.
    std::string SaveToBytes() const;

    /// Writes the file. The bytes go to a temporary file in the same folder,
    /// which replaces `fileName` only once it is complete; on any failure an
    /// existing file stays as it was and no temporary file is left behind.
    /// Throws std::system_error when the file cannot be written.
    void SaveToFile(const std::string& fileName) const;

private:
    _xmlNode* MakeElement(_xmlNode* parent, std::string_view name, std::string_view attrName,
                          std::string_view attrValue);

    _xmlDoc* doc_ = nullptr;
    std::string version_;
    std::string standalone_;
};

} // namespace verda
