// How long `verda-export --all` takes over many data sets, against its floor:
// one process that attaches each of the same databases in turn, fetches its
// register's rows (the columns the export reads, in its order) and detaches
// again (register_fetch). The data sets are copies of the demo installation's
// general data set (25 assets), listed in the data list in its place; the two
// programs run interleaved A B A B after a warm-up, and the medians, their
// ratio and the time per data set are printed.
//
//     all_bench [ROUNDS] [DATA-SETS]        (default 3 rounds, 500 data sets)

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "depreciation/register_query.h"
#include "process_timing.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;

// The data list's columns, copied from the general data set's row.
constexpr const char* kDataListColumns =
    "GROUPID, ENTTEXT, SHOUGOU, NETDRIVE, DATATYPE, CODETYPE, NENDO, KISHU, KIMATU, DATALOCK, "
    "KYOYULOCK, TANTOU, VER_MAJOR, VER_MINOR1, VER_MINOR2, VER_TEXT, GASSAN, DATACODE, "
    "DATA_STATUS, YOBI1, YOBI2, YOBI3, UPDATE_LOCK";

// Makes the data list hold `count` copies of the general data set (numbers 1
// to count) and nothing else; returns their databases.
std::vector<std::string> ListCopies(const demo::DemoInstallation& inst, int count) {
    const demo::DemoDataSet& general = inst.dataSet(demo::DemoDataSetKind::General);
    std::vector<std::string> databases = {general.database};
    Attachment db;
    db.attach(inst.systemDatabase, inst.connectParams);
    Transaction tr(db, TransactionKind::ReadCommitted);
    tr.start();
    Statement keep(tr, "DELETE FROM DATALIST WHERE REC <> :REC");
    keep.setInt("REC", general.rec);
    keep.execute();
    tr.executeImmediate("DELETE FROM CHILD_DATALIST");
    Statement renumber(tr, "UPDATE DATALIST SET REC = 1 WHERE REC = :REC");
    renumber.setInt("REC", general.rec);
    renumber.execute();
    Statement copy(tr, std::string("INSERT INTO DATALIST (REC, PASNAME, ") + kDataListColumns +
                           ") SELECT :REC, :PASNAME, " + kDataListColumns +
                           " FROM DATALIST WHERE REC = 1");
    for (int rec = 2; rec <= count; ++rec) {
        const fs::path folder = fs::path(inst.systemFolder) / ("copy" + std::to_string(rec));
        fs::create_directory(folder);
        fs::copy_file(general.database, folder / fs::path(general.database).filename());
        fs::copy_file(general.stateFile, folder / fs::path(general.stateFile).filename());
        copy.setInt("REC", rec);
        copy.setText("PASNAME", folder.string());
        copy.execute();
        databases.push_back((folder / fs::path(general.database).filename()).string());
    }
    tr.commit();
    return databases;
}

} // namespace
} // namespace verda

int main(int argc, char** argv) {
    using namespace verda;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;
    try {
        test::TempFolder temp;
        const demo::DemoInstallation inst =
            demo::BuildDemoInstallation((temp.path() / "demo").string());
        fs::copy_file(VERDA_EXPORT_PROGRAM, inst.programFolder + "/verda-export");
        const std::vector<std::string> databases = ListCopies(inst, count);
        for (const auto& [name, value] : inst.environment()) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::setenv("VERDA_PASSWORD", inst.administrator().password.c_str(), 1);

        std::string select = AssetQuerySql();
        select.erase(select.rfind("WHERE"));
        const std::string script = (temp.path() / "select.sql").string();
        std::ofstream(script) << select << "ORDER BY KANRI,REC\n";

        const std::string outputs = (temp.path() / "out").string();
        fs::create_directory(outputs);
        const std::vector<std::string> exportArgs = {inst.programFolder + "/verda-export",
                                                     "--all",
                                                     "--output-dir",
                                                     outputs,
                                                     "--operator",
                                                     std::to_string(inst.administrator().number)};
        std::vector<std::string> fetchArgs = {VERDA_FETCH_PROGRAM, inst.connectParams.user,
                                              inst.connectParams.password, script};
        fetchArgs.insert(fetchArgs.end(), databases.begin(), databases.end());

        bench::Run(exportArgs); // warm-up
        bench::Run(fetchArgs);
        std::vector<double> exportTimes;
        std::vector<double> fetchTimes;
        for (int i = 0; i < rounds; ++i) {
            exportTimes.push_back(bench::Run(exportArgs).seconds);
            fetchTimes.push_back(bench::Run(fetchArgs).seconds);
        }
        const auto written = std::count_if(
            fs::directory_iterator(outputs), fs::directory_iterator(),
            [](const fs::directory_entry& e) { return e.path().extension() == ".xml"; });
        if (written != count) {
            std::fprintf(stderr, "all_bench: %ld files written for %d data sets\n",
                         static_cast<long>(written), count);
            return 1;
        }
        const double all = bench::Median(exportTimes);
        const double floor = bench::Median(fetchTimes);
        std::printf("%10s %16s %22s %7s\n", "data sets", "--all (s)", "attach-fetch-detach (s)",
                    "ratio");
        std::printf("%10d %16.3f %22.3f %7.2f\n", count, all, floor, all / floor);
        std::printf("\nmedians of %d interleaved runs after a warm-up\n", rounds);
        std::printf("per data set: --all %.1f ms, attach-fetch-detach %.1f ms\n", all / count * 1e3,
                    floor / count * 1e3);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "all_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
