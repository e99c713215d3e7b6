#pragma once

// Reads the printed schedule back from its PDF (pdftotext) and checks it as
// the accountant who files it would: every asset named, no text cut, the
// statement's totals on page 1, and on the continuation sheet each page's
// subtotal and the amounts carried forward adding up to the statement's
// total.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace verda::test {

/// Output of a command run through the shell.
inline std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

/// The pages of a PDF as pdftotext gives them (with -layout: the lines as
/// they stand on the page).
inline std::vector<std::string> PdfPages(const std::filesystem::path& pdf, bool layout) {
    const std::string text = ShellOutput(std::string("pdftotext ") + (layout ? "-layout " : "") +
                                         "'" + pdf.string() + "' -");
    std::vector<std::string> pages;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\f', start);
        pages.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return pages;
}

/// The text without blanks, line ends and ideographic spaces: a name wrapped
/// within its cell reads whole again.
inline std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\u3000") == 0) {
            i += 2;
            continue;
        }
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\f' && text[i] != '\r') {
            out += text[i];
        }
    }
    return out;
}

/// A line of sums on a page: its label and its amounts in yen.
struct PrintedSums {
    std::string label;
    std::vector<std::int64_t> amounts;
};

/// The lines of a page (pdftotext -layout) that begin with one of the
/// labels of sums.
inline std::vector<PrintedSums> SumsLinesOf(const std::string& page) {
    static const std::regex line(R"(^\s*(計|小計|合計|前頁より繰越|次頁へ繰越)\s+(.*)$)");
    static const std::regex amount(R"(-?[0-9][0-9,]*)");
    std::vector<PrintedSums> sums;
    std::istringstream lines(page);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (!std::regex_match(text, match, line)) {
            continue;
        }
        PrintedSums found{match[1].str(), {}};
        const std::string rest = match[2].str();
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), amount);
             it != std::sregex_iterator(); ++it) {
            std::string digits;
            for (const char c : it->str()) {
                if (c != ',') {
                    digits += c;
                }
            }
            found.amounts.push_back(std::stoll(digits));
        }
        sums.push_back(found);
    }
    return sums;
}

/// What the printed schedule must show.
struct PrintedScheduleFacts {
    /// Every register asset's name.
    std::vector<std::string> assetNames;
    /// The statement's total amount included in necessary expenses, in yen.
    std::int64_t expenseTotal = 0;
    /// The assets do not fit the form: page 1 reads "別紙参照".
    bool overflow = false;
    /// With names that no other name contains: each asset's amount included
    /// in necessary expenses, to check each page's subtotal against the
    /// assets printed on it.
    std::map<std::string, std::int64_t> expenseByName;
};

/// Checks the PDF of a printed schedule (see the top of this file). The
/// columns of sums are, in order: ordinary, extra and total depreciation,
/// the amount included in necessary expenses, the closing book value.
inline void ExpectPrintedSchedule(const std::filesystem::path& pdf,
                                  const PrintedScheduleFacts& facts) {
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::vector<std::string> pages = PdfPages(pdf, true);
    const std::vector<std::string> rawPages = PdfPages(pdf, false);
    ASSERT_FALSE(pages.empty());
    ASSERT_EQ(pages.size(), rawPages.size());
    std::string raw;
    for (const std::string& page : rawPages) {
        raw += page;
    }
    EXPECT_EQ(raw.find("…"), std::string::npos) << "a text is cut:\n" << raw;
    EXPECT_EQ(raw.find("..."), std::string::npos) << "a text is cut:\n" << raw;
    const std::string whole = WithoutBlanks(raw);
    for (const std::string& name : facts.assetNames) {
        EXPECT_NE(whole.find(WithoutBlanks(name)), std::string::npos) << name << " not printed";
    }

    // Page 1: the statement's form with its totals.
    const std::vector<PrintedSums> formSums = SumsLinesOf(pages[0]);
    ASSERT_EQ(formSums.size(), 1u) << pages[0];
    ASSERT_EQ(formSums[0].label, "計");
    ASSERT_EQ(formSums[0].amounts.size(), 5u) << pages[0];
    EXPECT_EQ(formSums[0].amounts[3], facts.expenseTotal) << pages[0];
    const std::vector<std::int64_t>& statement = formSums[0].amounts;
    EXPECT_EQ(pages[0].find("別紙参照") != std::string::npos, facts.overflow) << pages[0];

    // The continuation sheet: carried from page to page to the total.
    std::vector<std::int64_t> carried(5, 0);
    int sheets = 0;
    bool ended = false;
    for (std::size_t p = 1; p < pages.size(); ++p) {
        const std::string firstLine = pages[p].substr(0, pages[p].find('\n'));
        if (firstLine.find("別紙") == std::string::npos) {
            continue;
        }
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_FALSE(ended) << "a sheet after the total";
        const std::vector<PrintedSums> sums = SumsLinesOf(pages[p]);
        ASSERT_FALSE(sums.empty()) << pages[p];
        std::size_t at = 0;
        if (sheets > 0) {
            ASSERT_EQ(sums[at].label, "前頁より繰越") << pages[p];
            EXPECT_EQ(sums[at].amounts, carried);
            ++at;
        }
        std::vector<std::int64_t> subtotal(5, 0);
        const bool single = sums.size() == 1 && sheets == 0;
        if (!single) {
            ASSERT_LT(at, sums.size());
            ASSERT_EQ(sums[at].label, "小計") << pages[p];
            subtotal = sums[at].amounts;
            ++at;
        }
        ASSERT_EQ(at + 1, sums.size()) << pages[p];
        const PrintedSums& closing = sums[at];
        ASSERT_EQ(closing.amounts.size(), 5u) << pages[p];
        if (single) {
            subtotal = closing.amounts;
        }
        for (std::size_t c = 0; c < 5; ++c) {
            EXPECT_EQ(carried[c] + subtotal[c], closing.amounts[c]) << "column " << c;
        }
        if (!facts.expenseByName.empty()) {
            std::int64_t onPage = 0;
            const std::string pageText = WithoutBlanks(rawPages[p]);
            for (const auto& [name, expense] : facts.expenseByName) {
                onPage += pageText.find(WithoutBlanks(name)) != std::string::npos ? expense : 0;
            }
            EXPECT_EQ(onPage, subtotal[3]) << "the assets of the page against its subtotal";
        }
        carried = closing.amounts;
        ++sheets;
        if (closing.label == "合計") {
            ended = true;
        } else {
            EXPECT_EQ(closing.label, "次頁へ繰越");
        }
    }
    EXPECT_EQ(sheets > 0, facts.overflow);
    if (facts.overflow) {
        EXPECT_TRUE(ended) << "the sheets end without the total";
        EXPECT_EQ(carried, statement) << "the sheets' total against the statement's";
    }
}

} // namespace verda::test
