// verda-demo FOLDER [--server HOST[:PORT]] [PROGRAM...]: builds the demo
// installation in FOLDER (which must be empty or missing) and copies the
// given programs into its program folder, beside "AppInfo.ini", where the
// programs look for it; the progress animation beside a windowed program goes
// with it. With --server the installation is one of the client/server kind
// on that Firebird server (FOLDER must lie below its data root).

#include "db/db_error.h"
#include "demo/demo_installation.h"
#include "demo/install_programs.h"
#include "platform/utf8_character_type.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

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

void PrintSummary(const verda::demo::DemoInstallation& inst) {
    std::printf("Demo installation in %s\n", inst.root.c_str());
    std::printf("  program folder   %s\n", inst.programFolder.c_str());
    std::printf("  data folder      %s\n", inst.dataFolder.c_str());
    std::printf("  system database  %s\n", inst.databaseName(inst.systemDatabase).c_str());
    std::printf("  environment      . %s\n", inst.envFile.c_str());
    std::printf("Operators (group %d):\n", inst.groupId);
    for (const auto& op : inst.operators) {
        std::printf("  %d  %s  password \"%s\"  level %d%s\n", op.number, op.name.c_str(),
                    op.password.c_str(), op.jobLevel, op.office ? "  office" : "");
    }
    std::printf("Data sets:\n");
    for (const auto& set : inst.dataSets) {
        std::printf("  %2d/%d  %-28s %s\n", set.rec, set.rowNo, set.name.c_str(), KindLabel(set));
    }
}

} // namespace

int main(int argc, char** argv) {
    // A folder named in Japanese: the database client reads paths in the
    // character type's encoding.
    verda::UseUtf8CharacterType();
    std::string folder;
    std::string server;
    std::vector<std::string> programs;
    bool usage = argc < 2;
    for (int i = 1; i < argc && !usage; ++i) {
        const std::string arg = argv[i];
        if (arg == "--server") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || !server.empty()) {
                usage = true;
            } else {
                server = argv[++i];
            }
        } else if (folder.empty()) {
            folder = arg;
        } else {
            programs.push_back(arg);
        }
    }
    if (usage || folder.empty()) {
        std::fprintf(stderr, "usage: %s FOLDER [--server HOST[:PORT]] [PROGRAM...]\n", argv[0]);
        return 2;
    }
    try {
        verda::demo::DemoInstallation inst = verda::demo::BuildDemoInstallation(folder, server);
        verda::demo::InstallPrograms(inst.programFolder, programs);
        PrintSummary(inst);
        return 0;
    } catch (const verda::DbError& e) {
        std::fprintf(stderr, "verda-demo: database error: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verda-demo: %s\n", e.what());
    }
    return 1;
}
