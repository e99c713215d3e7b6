#pragma once

#include <optional>
#include <string>
#include <vector>

namespace verda {

/// The incremental search of the data selection grid: typed characters
/// gather into a text that, when the timer fires, focuses the next row whose
/// code begins with it.
class IncrementalSearch {
public:
    /// The search box holds at most this many characters.
    static constexpr std::size_t kMaxShown = 8;

    /// The character a Windows virtual key gives: digits and letters (upper
    /// case), keypad digits and keypad 106..111 ("*", "+", ",", "-", ".",
    /// "/"), 186 ":", 187 ";", 188..191 ",", "-", ".", "/", 192..224 the code
    /// minus 128, 225 "[", 226 "\". nullopt for any other key.
    static std::optional<char> charOfVirtualKey(int virtualKey);

    /// Appends a character. True while the text is short enough to show; the
    /// timer is then restarted with interval().
    bool append(char c);
    /// The timer's interval in ms: 500 more with every key, at most 1000.
    int interval() const { return interval_; }
    const std::string& text() const { return text_; }

    /// The row to focus: the first row after focused, then from the top up
    /// to focused, whose code begins with the text (compared in lower case);
    /// -1 when none or the text is empty.
    int find(const std::vector<std::string>& codes, int focused) const;

    /// Empties the text (after the search ran).
    void clear();

private:
    std::string text_;
    int interval_ = 0;
};

} // namespace verda
