#include "demo/install_programs.h"

#include <filesystem>

namespace verda::demo {

void InstallPrograms(const std::string& programFolder, const std::vector<std::string>& programs) {
    const std::filesystem::path target(programFolder);
    constexpr auto replace = std::filesystem::copy_options::overwrite_existing;
    for (const std::string& name : programs) {
        const std::filesystem::path program(name);
        std::filesystem::copy_file(program, target / program.filename(), replace);
        for (const char* companion : kProgramCompanions) {
            const std::filesystem::path beside = program.parent_path() / companion;
            if (std::filesystem::is_regular_file(beside)) {
                std::filesystem::copy_file(beside, target / companion, replace);
            }
        }
    }
}

} // namespace verda::demo
