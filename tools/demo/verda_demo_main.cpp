// verda-demo FOLDER [--server HOST[:PORT]] [PROGRAM...]: builds the demo
// installation in FOLDER (which must be empty or missing) and copies the
// given programs into its program folder, beside "AppInfo.ini", where the
// programs look for it; the progress animation beside a windowed program goes
// with it. With --server the installation is one of the client/server kind
// on that Firebird server (FOLDER must lie below its data root).

#include "app/build_info.h"
#include "db/db_error.h"
#include "demo/demo_installation.h"
#include "demo/install_programs.h"
#include "platform/utf8_character_type.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// Printed on stdout for --help, and on stderr after the message for a usage error.
constexpr const char* kUsage =
    "usage: verda-demo FOLDER [--server HOST[:PORT]] [PROGRAM...]\n"
    "       verda-demo --help | --version\n"
    "\n"
    "Builds the demo installation of the accounting system in FOLDER (empty\n"
    "or missing) and prints its operators and data sets. Each PROGRAM is\n"
    "copied into the installation's program folder FOLDER/bin, with the\n"
    "progress animation and the database account file found beside it.\n"
    "FOLDER/env.sh exports what a program needs to run on the installation\n"
    "(VERDA_PROGRAM_DIR, VERDA_COMMON_APPDATA, VERDA_DOCUMENTS,\n"
    "VERDA_REGISTRY, VERDA_RUNTIME_DIR). With --server every database is\n"
    "created on that Firebird server, and FOLDER must lie below its data root.\n"
    "\"--\" ends the options, for a folder whose name starts with \"-\".\n"
    "Exit status: 0 built, 1 failed, 2 usage error.\n";

// The result of Parse. A non-empty error means a usage error (exit status 2), and help or version
// end the run before any folder is needed.
struct Arguments {
    std::string folder;
    std::string server;
    std::vector<std::string> programs;
    bool help = false;
    bool version = false;
    std::string error;
};

/// An argument that looks like an option is never taken as the folder or a
/// program, unless it follows "--".
Arguments Parse(int argc, char** argv) {
    Arguments parsed;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // The loop stops at the first error, so the arguments after it are never examined.
    for (int i = 1; i < argc && parsed.error.empty(); ++i) {
        const std::string arg = argv[i];
        // An argument shorter than two characters counts as positional, so a lone "-" or an empty
        // string is never taken as an option.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else if (arg == "--server") {
            // The value must be the next argument. An empty value, or one starting with '-', is
            // refused rather than consumed, so "--server --help" is an error.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-') {
                parsed.error = "--server にはサーバーを指定してください。";
            } else if (!parsed.server.empty()) {
                parsed.error = "--server は一度だけ指定してください。";
            } else {
                // The pre-increment consumes the value, so the loop goes on with the argument
                // after it.
                parsed.server = argv[++i];
            }
        } else {
            parsed.error = "不明なオプションです: " + arg;
        }
    }
    // With --help or --version, no folder is required, so "verda-demo --version" alone succeeds.
    if (parsed.error.empty() && !parsed.help && !parsed.version) {
        // The first positional is the folder and the rest are programs, wherever the options fall:
        // "verda-demo d --server h a b" gives folder d and programs a and b. An empty first
        // positional counts as missing.
        if (positional.empty() || positional.front().empty()) {
            parsed.error = "フォルダを指定してください。";
        } else {
            parsed.folder = positional.front();
            parsed.programs.assign(positional.begin() + 1, positional.end());
        }
    }
    return parsed;
}

// Gives the label shown in the data set list. Both members of the merged data share one label, and
// the final return covers a value outside the listed cases.
const char* KindLabel(const verda::demo::DemoDataSet& set) {
    using verda::demo::DemoDataSetKind;
    switch (set.kind) {
    case DemoDataSetKind::General:
        return "individual, general";
    case DemoDataSetKind::RealEstate:
        return "individual, real estate";
    case DemoDataSetKind::Clinic:
        return "individual, clinic";
    case DemoDataSetKind::Agriculture:
        return "individual, agriculture";
    case DemoDataSetKind::ShortPeriod:
        return "individual, 7-month period";
    case DemoDataSetKind::MissingAcquisitionDate:
        return "individual, assets without acquisition date";
    case DemoDataSetKind::Merged:
        return "merged data";
    case DemoDataSetKind::MergedHeadOffice:
    case DemoDataSetKind::MergedBranch:
        return "member of the merged data";
    case DemoDataSetKind::Version8:
        return "data version 8.5.0";
    case DemoDataSetKind::Damaged:
        return "marked damaged";
    case DemoDataSetKind::Corporation:
        return "corporation";
    case DemoDataSetKind::EmptyArea:
        return "area not in use";
    }
    return "";
}

// Writes the summary to stdout only after a successful build. It shows each operator's password in
// full.
void PrintSummary(const verda::demo::DemoInstallation& inst) {
    std::printf("Demo installation in %s\n", inst.root.c_str());
    std::printf("  program folder   %s\n", inst.programFolder.c_str());
    std::printf("  data folder      %s\n", inst.dataFolder.c_str());
    // Goes through databaseName, so a client/server installation shows "server:path" rather than
    // the bare path.
    std::printf("  system database  %s\n", inst.databaseName(inst.systemDatabase).c_str());
    // The ". " prefix makes the line a shell command that sources env.sh.
    std::printf("  environment      . %s\n", inst.envFile.c_str());
    std::printf("Operators (group %d):\n", inst.groupId);
    for (const auto& op : inst.operators) {
        std::printf("  %d  %s  password \"%s\"  level %d%s\n", op.number, op.name.c_str(),
                    op.password.c_str(), op.jobLevel, op.office ? "  office" : "");
    }
    std::printf("Data sets:\n");
    for (const auto& set : inst.dataSets) {
        // Each row is printed as list number/member number, so top rows show 0 after the slash.
        std::printf("  %2d/%d  %-28s %s\n", set.rec, set.rowNo, set.name.c_str(), KindLabel(set));
    }
}

} // namespace

int main(int argc, char** argv) {
    // A folder named in Japanese: the database client reads paths in the
    // character type's encoding.
    verda::UseUtf8CharacterType();
    const Arguments arguments = Parse(argc, argv);
    if (!arguments.error.empty()) {
        // The message is printed first, then the usage text, both on stderr.
        std::fprintf(stderr, "verda-demo: %s\n%s", arguments.error.c_str(), kUsage);
        return 2;
    }
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.version) {
        std::printf("verda-demo %s\n", verda::kProgramVersion);
        return 0;
    }
    const std::string& folder = arguments.folder;
    const std::string& server = arguments.server;
    const std::vector<std::string>& programs = arguments.programs;
    try {
        // Programs are installed only after the build succeeds, because the build creates the
        // program folder. The summary is printed only when both steps succeed.
        verda::demo::DemoInstallation inst = verda::demo::BuildDemoInstallation(folder, server);
        verda::demo::InstallPrograms(inst.programFolder, programs);
        PrintSummary(inst);
        return 0;
    } catch (const verda::DbError& e) {
        std::fprintf(stderr, "verda-demo: database error: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verda-demo: %s\n", e.what());
    }
    // Every caught failure ends here with exit status 1.
    return 1;
}
