#pragma once

#include "platform/atomic_file.h"
#include "platform/ini_file_error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// A Windows initialisation file: "[section]" lines, then "key=value" lines.
///
/// Reading follows the Windows profile functions: section and key names match
/// without regard to ASCII letter case; the first section of a name and, in
/// it, the first line of a key win; blanks and tabs around names and values
/// are dropped; values are plain text (no quotes or escapes are taken off).
/// Blank lines, ";" comments, lines without "=", lines before the first
/// section and lines of any length are tolerated and kept.
///
/// The file on disk is Shift-JIS (a file that begins with a UTF-8 byte-order
/// mark is taken as UTF-8 and written back the same way); every text of this
/// class is UTF-8. Invalid bytes read as U+FFFD but lines that are not
/// changed are written back byte for byte. CRLF and LF line ends are both
/// read; the file is written with the line end of its first line (CRLF for a
/// new file).
///
/// When changes reach the disk: the file is read once, in the constructor;
/// writes and erasures change only this object until flush(), which replaces
/// the whole file atomically (temporary file in the same folder, fsync,
/// rename), so an interrupted flush leaves either the old or the new file.
/// Destroying the object without flush() discards the changes.
class IniFile {
public:
    /// Settings files are small: a larger file is refused.
    static constexpr std::size_t kMaxFileSize = 32 * 1024 * 1024;

    /// Reads the file. A missing file (or an empty path) reads as empty
    /// (flush() creates it). Throws IniFileError, with a Japanese message
    /// naming the file and the cause, when the file exists but cannot be
    /// read, is not a regular file (a folder, device, FIFO or socket) or is
    /// larger than kMaxFileSize.
    explicit IniFile(std::filesystem::path path);

    /// An object for path that holds the given bytes as if read from the
    /// file (nothing is read from disk). For tests and fuzzing.
    static IniFile fromContent(std::filesystem::path path, std::string_view bytes);

    const std::filesystem::path& path() const { return path_; }

    /// The bytes flush() would write.
    std::string content() const;

    /// The value of the key, or defaultValue when the section or key is
    /// absent. A key that is present with an empty value gives "".
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;

    /// The value converted with StrToIntDef; fallback when absent or not a
    /// decimal 32-bit integer.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;

    /// Key names of the section in file order, each name once (first spelling).
    std::vector<std::string> readSection(std::string_view section) const;

    /// Every "key=value" line of the section in file order, duplicates
    /// included, with blanks around key and value taken off. Comments, blank
    /// and malformed lines are left out.
    std::vector<std::string> readSectionValues(std::string_view section) const;

    /// Section names in file order, each name once (first spelling).
    std::vector<std::string> sections() const;

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;

    /// Sets the key's value. An existing key keeps its place (its first line
    /// in the first section of the name is replaced); a new key goes after
    /// the last entry of its section; a new section goes at the end of the
    /// file. Every other line keeps its bytes and order. Throws IniFileError
    /// for a section name holding "]" or a key holding "=", for empty names,
    /// or for a line break in any text; SjisError for a character Shift-JIS
    /// cannot hold.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

    /// Removes every section of the name with all its lines.
    void eraseSection(std::string_view section);
    /// Removes every line of the key from the first section of the name.
    void deleteKey(std::string_view section, std::string_view key);

    /// True when there are changes that flush() has not written yet.
    bool modified() const { return modified_; }

    /// Writes the changes to disk atomically; does nothing without changes.
    /// The file gets the permission bits `permissions` says (a file that
    /// holds a password is the owner's only). Throws IniFileError when the
    /// file cannot be written; this object then keeps its changes and the
    /// file on disk is the old one.
    void flush(FilePermissions permissions = FilePermissions::KeepOrDefault);

private:
    enum class LineKind { Other, Section, Entry };
    struct Line {
        std::string raw; ///< bytes as in the file, without the line end
        LineKind kind = LineKind::Other;
        std::string name;  ///< section or key name, UTF-8, trimmed
        std::string value; ///< entry value, UTF-8, trimmed
    };

    /// Index range [begin, end) of the lines after a section header.
    struct Range {
        std::size_t header;
        std::size_t begin;
        std::size_t end;
    };

    IniFile() = default;
    void parse(std::string_view content);
    Line parseLine(std::string raw) const;
    std::string encodeLine(std::string_view utf8) const;
    bool findSection(std::string_view section, Range& range) const;
    const Line* findEntry(std::string_view section, std::string_view key) const;

    std::filesystem::path path_;
    std::vector<Line> lines_;
    bool utf8_ = false;
    bool crlf_ = true;
    bool modified_ = false;
};

} // namespace verda
