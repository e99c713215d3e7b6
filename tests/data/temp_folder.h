/*
 * Gives each test a private temporary folder named after the process id, test suite and test, plus
 * byte-for-byte file read and write helpers.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace verda::test {

/// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // Must be constructed while a test is running, since it reads the current test's names.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("verda_data_") + std::to_string(::getpid()) + "_" +
                           info->test_suite_name() + "_" + info->name();
        // Names from parameterised tests can contain '/', which would otherwise nest the folder.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::temp_directory_path() / name;
        // Clears anything left under the same name by an earlier run before creating the folder.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps CRLF line ends as they are; a file that cannot be opened yields an empty
    // string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // Missing parent folders are made first, and trunc drops any earlier content.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

} // namespace verda::test
