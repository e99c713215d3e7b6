/*
 * Reads and edits an INI profile held as a list of lines. Each line keeps its raw bytes next to a
 * decoded kind, name and value, and edits replace or insert lines with freshly encoded raw text. A
 * leading UTF-8 BOM selects UTF-8; otherwise lines are read and written as Shift JIS. The first
 * line ending decides whether output uses CRLF or LF throughout. Names match without case for
 * ASCII letters only. flush writes content() atomically, and only after an edit.
 */
#include "platform/ini_file.h"

#include "common/text_number.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

namespace verda {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Only spaces and tabs count as blanks; any other white space stays part of the text.
std::string_view TrimProfileBlanks(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Only ASCII letters are folded, so letters written in multibyte UTF-8 compare case-sensitively.
char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

/// Copies UTF-8 text, replacing every byte that does not belong to a valid
/// sequence with U+FFFD.
std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[pos]);
        std::size_t extra = 0;
        char32_t min = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            out += text[pos++];
            continue;
        }
        // 0xC0, 0xC1 and 0xF5 to 0xFF never start a sequence; they leave extra at 0, which marks
        // the byte invalid.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1, min = 0x80, c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2, min = 0x800, c = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3, min = 0x10000, c = b0 & 0x07;
        }
        // The sequence must fit in what is left: text.size() - pos must exceed extra.
        bool valid = extra > 0 && text.size() - pos > extra;
        for (std::size_t i = 1; valid && i <= extra; ++i) {
            const auto b = static_cast<unsigned char>(text[pos + i]);
            valid = (b & 0xC0) == 0x80;
            c = c << 6 | (b & 0x3F);
        }
        // Overlong forms (below min), values past U+10FFFF and surrogates are refused; e.g. E0 80
        // 80 decodes to 0, below 0x800.
        valid = valid && c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid) {
            // Only the first byte is replaced and the scan resumes at the next byte, so a valid
            // sequence that follows is still kept.
            out += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        out.append(text.substr(pos, extra + 1));
        pos += extra + 1;
    }
    return out;
}

// A line break would split the name or value into separate lines when the file is read again.
void CheckText(std::string_view text, const char* what) {
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        throw IniFileError(std::string("line break in an ini ") + what);
    }
}

[[noreturn]] void ThrowReadError(const std::filesystem::path& path, const std::string& cause) {
    throw IniFileError("設定ファイルを読み込めませんでした。\rファイル: " + path.string() +
                       "\r原因: " + cause);
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
    // An empty path gives an empty profile held only in memory.
    if (path_.empty()) {
        return;
    }
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer; the type check below then refuses
    // it.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file reads as an empty profile, not an error.
        if (errno == ENOENT) {
            return;
        }
        ThrowReadError(path_, FileErrorCause(errno));
    }
    // Closes the descriptor on every way out, including each throw below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ThrowReadError(path_, FileErrorCause(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        ThrowReadError(path_, FileErrorCause(EISDIR));
    }
    if (!S_ISREG(st.st_mode)) {
        // A device or FIFO could feed bytes without end.
        ThrowReadError(path_, FileErrorCause(ENODEV));
    }
    // The size limit is checked before any memory is reserved.
    if (st.st_size > static_cast<off_t>(kMaxFileSize)) {
        ThrowReadError(path_, "ファイルが大きすぎます（上限 " +
                                  std::to_string(kMaxFileSize / (1024 * 1024)) + " MB）。");
    }
    std::string content;
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The file may grow while it is read: at most the limit is taken.
    for (;;) {
        // A full buffer is grown before the next read so the end of the file can be seen: even a
        // file of exactly st_size bytes takes one more read into the added 4096 bytes, which
        // returns 0.
        if (done == content.size()) {
            if (content.size() > kMaxFileSize) {
                ThrowReadError(path_, "ファイルが大きすぎます（上限 " +
                                          std::to_string(kMaxFileSize / (1024 * 1024)) + " MB）。");
            }
            content.resize(content.size() + 4096);
        }
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowReadError(path_, FileErrorCause(errno));
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Drops the unused part of the last growth.
    content.resize(done);
    parse(content);
}

IniFile IniFile::fromContent(std::filesystem::path path, std::string_view bytes) {
    IniFile ini;
    ini.path_ = std::move(path);
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(std::string_view content) {
    std::string_view rest = content;
    // utf8_ must be set before any line is parsed, because parseLine decodes with it.
    if (rest.substr(0, kBom.size()) == kBom) {
        utf8_ = true;
        rest.remove_prefix(kBom.size());
    }
    bool firstEnd = true;
    while (!rest.empty()) {
        // A lone "\r", a lone "\n" or "\r\n" ends a line, and no empty line follows the last
        // ending: "a\n" gives one line, "a\n\n" gives two.
        const auto end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            // The last line may lack an ending; content() adds one.
            lines_.push_back(parseLine(std::string(rest)));
            break;
        }
        lines_.push_back(parseLine(std::string(rest.substr(0, end))));
        std::size_t eolLength = 1;
        if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') {
            eolLength = 2;
        }
        // Only the first ending decides crlf_; a file with no line ending keeps the default.
        if (firstEnd) {
            crlf_ = eolLength == 2;
            firstEnd = false;
        }
        rest.remove_prefix(end + eolLength);
    }
}

IniFile::Line IniFile::parseLine(std::string raw) const {
    Line line;
    // Parsing uses the decoded text, while raw keeps the original bytes so unchanged lines are
    // written back byte for byte.
    const std::string text = utf8_ ? SanitizeUtf8(raw) : SjisToUtf8Lenient(raw);
    line.raw = std::move(raw);
    const std::string_view trimmed = TrimProfileBlanks(text);
    // Blank lines and comment lines keep the default kind and are not seen by lookups.
    if (trimmed.empty() || trimmed.front() == ';') {
        return line;
    }
    if (trimmed.front() == '[') {
        const auto close = trimmed.find(']');
        // A '[' without a ']' stays a plain line; text after the ']' is ignored, e.g. "[ Main ] x"
        // gives the section "Main".
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = TrimProfileBlanks(trimmed.substr(1, close - 1));
        }
        return line;
    }
    const auto equals = trimmed.find('=');
    // A line that starts with '=' has no key and is not an entry.
    if (equals == std::string_view::npos || equals == 0) {
        return line;
    }
    line.kind = LineKind::Entry;
    line.name = TrimProfileBlanks(trimmed.substr(0, equals));
    line.value = TrimProfileBlanks(trimmed.substr(equals + 1));
    return line;
}

std::string IniFile::encodeLine(std::string_view utf8) const {
    return utf8_ ? std::string(utf8) : Utf8ToSjis(utf8);
}

// The first matching header wins, and its range ends at the next header of any name, so entries of
// a later duplicate section are not seen by reads.
bool IniFile::findSection(std::string_view section, Range& range) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != LineKind::Section || !SameName(lines_[i].name, section)) {
            continue;
        }
        range.header = i;
        range.begin = i + 1;
        range.end = range.begin;
        while (range.end < lines_.size() && lines_[range.end].kind != LineKind::Section) {
            ++range.end;
        }
        return true;
    }
    return false;
}

const IniFile::Line* IniFile::findEntry(std::string_view section, std::string_view key) const {
    Range range{};
    if (!findSection(section, range)) {
        return nullptr;
    }
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (lines_[i].kind == LineKind::Entry && SameName(lines_[i].name, key)) {
            return &lines_[i];
        }
    }
    return nullptr;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const Line* line = findEntry(section, key);
    return line ? line->value : std::string(defaultValue);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
    const Line* line = findEntry(section, key);
    // An existing entry's value goes through StrToIntDef with fallback; a missing entry gives
    // fallback directly.
    return line ? StrToIntDef(line->value, fallback) : fallback;
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
    std::vector<std::string> keys;
    Range range{};
    if (!findSection(section, range)) {
        return keys;
    }
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (lines_[i].kind != LineKind::Entry) {
            continue;
        }
        // Keys are deduplicated without case, keeping the first spelling met.
        bool seen = false;
        for (const auto& key : keys) {
            seen = seen || SameName(key, lines_[i].name);
        }
        if (!seen) {
            keys.push_back(lines_[i].name);
        }
    }
    return keys;
}

std::vector<std::string> IniFile::readSectionValues(std::string_view section) const {
    std::vector<std::string> values;
    Range range{};
    if (!findSection(section, range)) {
        return values;
    }
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (lines_[i].kind == LineKind::Entry) {
            // Each pair is rebuilt from the decoded name and value, so blanks around '=' in the
            // file are not kept.
            values.push_back(lines_[i].name + "=" + lines_[i].value);
        }
    }
    return values;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    // Sections are unique by folded name; the first header's spelling is reported.
    std::unordered_set<std::string> seen;
    for (const auto& line : lines_) {
        if (line.kind != LineKind::Section) {
            continue;
        }
        std::string folded = line.name;
        for (char& c : folded) {
            c = FoldAscii(c);
        }
        if (seen.insert(std::move(folded)).second) {
            names.push_back(line.name);
        }
    }
    return names;
}

bool IniFile::sectionExists(std::string_view section) const {
    Range range{};
    return findSection(section, range);
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return findEntry(section, key) != nullptr;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Line breaks are checked before trimming, so a break anywhere is refused.
    CheckText(section, "section name");
    CheckText(key, "key");
    CheckText(value, "value");
    const std::string_view name = TrimProfileBlanks(section);
    const std::string_view keyName = TrimProfileBlanks(key);
    // A ']' would end the header early, an '=' would move where the key ends, and a leading ';' or
    // '[' would be read back as a comment or a header.
    if (name.empty() || name.find(']') != std::string_view::npos) {
        throw IniFileError("invalid ini section name: " + std::string(section));
    }
    if (keyName.empty() || keyName.find('=') != std::string_view::npos || keyName[0] == ';' ||
        keyName[0] == '[') {
        throw IniFileError("invalid ini key: " + std::string(key));
    }
    Line entry;
    entry.kind = LineKind::Entry;
    entry.name = keyName;
    // The value is trimmed because reading the file back trims it too.
    entry.value = TrimProfileBlanks(value);
    entry.raw = encodeLine(entry.name + "=" + entry.value);

    Range range{};
    // A missing section is appended at the end, followed by its entry.
    if (!findSection(name, range)) {
        Line header;
        header.kind = LineKind::Section;
        header.name = name;
        header.raw = encodeLine("[" + header.name + "]");
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(entry));
        modified_ = true;
        return;
    }
    // insertAt moves past each non-blank line of the section, so a new key lands before trailing
    // blank lines; e.g. "[A]", "x=1", "", "[B]" inserts at index 2.
    std::size_t insertAt = range.begin;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (lines_[i].kind == LineKind::Entry && SameName(lines_[i].name, keyName)) {
            // Keep the key's own spelling, as Windows does.
            entry.name = lines_[i].name;
            entry.raw = encodeLine(entry.name + "=" + entry.value);
            // When the encoded bytes are unchanged, modified_ stays as it was, so writing the same
            // value again makes flush write nothing.
            if (lines_[i].raw != entry.raw) {
                lines_[i] = std::move(entry);
                modified_ = true;
            }
            return;
        }
        if (!TrimProfileBlanks(lines_[i].raw).empty()) {
            insertAt = i + 1;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    modified_ = true;
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::eraseSection(std::string_view section) {
    Range range{};
    // Each pass removes the first matching section, from its header up to the next header;
    // repeating removes duplicate sections too.
    while (findSection(section, range)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range.header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range.end));
        modified_ = true;
    }
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    Range range{};
    if (!findSection(section, range)) {
        return;
    }
    // Walking backward keeps erase from shifting lines not yet visited; every entry with the key
    // is removed.
    for (std::size_t i = range.end; i-- > range.begin;) {
        if (lines_[i].kind == LineKind::Entry && SameName(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            modified_ = true;
        }
    }
}

std::string IniFile::content() const {
    // Every line, the last one included, gets the line ending.
    const std::string_view eol = crlf_ ? "\r\n" : "\n";
    std::string bytes;
    if (utf8_) {
        bytes += kBom;
    }
    for (const auto& line : lines_) {
        bytes += line.raw;
        bytes += eol;
    }
    return bytes;
}

void IniFile::flush(FilePermissions permissions) {
    if (!modified_) {
        return;
    }
    try {
        WriteFileAtomically(path_, content(), permissions);
    } catch (const std::system_error& e) {
        throw IniFileError(
            FileError(e.code().value(), "設定ファイルを書き込めませんでした。", path_).what());
    }
    modified_ = false;
}

} // namespace verda
