#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>

namespace verda::test {

/// How a test's folder is named: as the tests name theirs, or as a Japanese
/// office names its folders, with Japanese characters, an ASCII blank and an
/// ideographic space (U+3000). A suite that runs over both takes
/// ::testing::Values(FolderNaming::Plain, FolderNaming::Japanese) with
/// FolderNamingName for the names of its cases.
///
/// Two more namings try the characters of code page 932 that the accounting
/// system's databases (SJIS_0208) read otherwise: Symbols holds JIS X 0208
/// symbols whose code page 932 and JIS forms differ (～ － ∥ ￢ ＼), which
/// every road takes; BeyondJisX0208 holds characters only code page 932 has
/// (髙 ①), which the programs refuse with a message naming the folder.
enum class FolderNaming { Plain, Japanese, Symbols, BeyondJisX0208 };

inline const char* FolderNamingText(FolderNaming naming) {
    switch (naming) {
    case FolderNaming::Plain:
        return "Plain";
    case FolderNaming::Japanese:
        return "Japanese";
    case FolderNaming::Symbols:
        return "Symbols";
    case FolderNaming::BeyondJisX0208:
        return "BeyondJisX0208";
    }
    return "Plain";
}

inline std::string FolderNamingName(const ::testing::TestParamInfo<FolderNaming>& info) {
    return std::string(FolderNamingText(info.param)) + "Folder";
}

inline void PrintTo(FolderNaming naming, std::ostream* out) {
    *out << FolderNamingText(naming);
}

/// The pattern of a fresh folder's name (mkdtemp's "XXXXXX" at the end).
inline const char* FolderNamePattern(FolderNaming naming) {
    switch (naming) {
    case FolderNaming::Plain:
        return "verda-test-XXXXXX";
    case FolderNaming::Japanese:
        return "経理 データ　事務所-XXXXXX";
    case FolderNaming::Symbols:
        return "経理 2024～2025－∥￢　＼控え-XXXXXX";
    case FolderNaming::BeyondJisX0208:
        return "髙橋 ①事務所-XXXXXX";
    }
    return "verda-test-XXXXXX";
}

/// A fresh folder below the system temporary folder, removed with its
/// contents when the test ends.
class TempFolder {
public:
    explicit TempFolder(FolderNaming naming = FolderNaming::Plain)
        : TempFolder(std::filesystem::temp_directory_path(), naming) {}
    /// A fresh folder below `parent` (e.g. the test server's data root).
    explicit TempFolder(const std::filesystem::path& parent,
                        FolderNaming naming = FolderNaming::Plain) {
        std::string pattern = (parent / FolderNamePattern(naming)).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace verda::test
