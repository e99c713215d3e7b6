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
enum class FolderNaming { Plain, Japanese };

inline std::string FolderNamingName(const ::testing::TestParamInfo<FolderNaming>& info) {
    return info.param == FolderNaming::Japanese ? "JapaneseFolder" : "PlainFolder";
}

inline void PrintTo(FolderNaming naming, std::ostream* out) {
    *out << (naming == FolderNaming::Japanese ? "Japanese" : "Plain");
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
        const char* name =
            naming == FolderNaming::Japanese ? "経理 データ　事務所-XXXXXX" : "verda-test-XXXXXX";
        std::string pattern = (parent / name).string();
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
