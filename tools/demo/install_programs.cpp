/*
 * Copies program files into an installation's program folder, together with whichever companion
 * files lie beside each program. Programs and ordinary companions are copied with overwrite, so
 * running it again replaces older copies. The account companion goes through CopyOwnerOnly
 * instead, which reads the whole file into memory and writes it with WriteFileAtomically under
 * owner-only permissions.
 */
#include "demo/install_programs.h"

#include "platform/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace verda::demo {

namespace {

/// Copies a file that holds a password: the copy is the owner's only from
/// its first byte on.
void CopyOwnerOnly(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a read error (badbit) throws here. Reading to the end of the file always sets eofbit
    // and failbit, so those flags are not tested.
    if (in.bad()) {
        throw std::filesystem::filesystem_error("cannot read", from,
                                                std::make_error_code(std::errc::io_error));
    }
    WriteFileAtomically(to, bytes, FilePermissions::OwnerOnly);
}

} // namespace

void InstallPrograms(const std::string& programFolder, const std::vector<std::string>& programs) {
    const std::filesystem::path target(programFolder);
    constexpr auto replace = std::filesystem::copy_options::overwrite_existing;
    for (const std::string& name : programs) {
        const std::filesystem::path program(name);
        // A missing program makes copy_file throw, which also stops the loop before any later
        // programs are copied.
        std::filesystem::copy_file(program, target / program.filename(), replace);
        for (const char* companion : kProgramCompanions) {
            // Companions are looked for in the program's own folder, so /opt/x/verda-export leads
            // to /opt/x/progress.gif. A companion that is not a regular file is skipped.
            const std::filesystem::path beside = program.parent_path() / companion;
            if (!std::filesystem::is_regular_file(beside)) {
                continue;
            }
            // The comparison is made through string_view so that the text decides, not the
            // pointer.
            if (std::string_view(companion) == kAccountCompanion) {
                CopyOwnerOnly(beside, target / companion);
            } else {
                std::filesystem::copy_file(beside, target / companion, replace);
            }
        }
    }
}

} // namespace verda::demo
