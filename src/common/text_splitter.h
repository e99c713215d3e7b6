#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace verda {

/// The framework's text splitter. Splits at a one-character delimiter with
/// the comma-text rules of the platform: a double quote starts a quoted item
/// (a doubled quote inside stands for one), and blanks and control characters
/// separate items as the delimiter does. An empty text gives one empty item.
class TextSplitter {
public:
    explicit TextSplitter(char delimiter = ',') : delimiter_(delimiter) {}

    void setDelimiter(char delimiter) { delimiter_ = delimiter; }
    char delimiter() const { return delimiter_; }

    /// Clears, then splits text into items.
    void split(std::string_view text);
    /// Item i for 0 <= i < count(); an empty text otherwise.
    std::string item(int i) const;
    int count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::string>& items() const { return items_; }
    void clear() { items_.clear(); }

private:
    char delimiter_;
    std::vector<std::string> items_;
};

} // namespace verda
