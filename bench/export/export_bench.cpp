// The question a user asks: how long does the whole verda-export take, and
// how much more than merely reading the register? For data sets of 25 (the
// demo's own register), 1,000, 10,000 and 100,000 assets the benchmark runs
// the verda-export program and isql-fb selecting the same register columns of
// the same database (embedded engine, warm cache), interleaved A B A B after
// a warm-up, and prints the medians, their ratio, the marginal cost per asset
// of both and the peak resident memory of each program.
//
// Two floors go with them: register_fetch, a bare fetch of the same rows
// through the client library with nothing made of them (run interleaved with
// the other two), and a copy of the written file (read and written again in
// pieces, in this process). The export's marginal cost is also given as a
// multiple of the bare fetch's.
//
// With --server the installation is of the client/server kind on that
// database server (FOLDER below its data root, see scripts/fbserver.sh), and
// all three programs read over TCP.
//
//     export_bench [--server HOST/PORT FOLDER] [ROUNDS] [SIZE...]
//                                            (default 5 rounds; 1000 10000 100000)

#include "db/attachment.h"
#include "db/transaction.h"
#include "demo/demo_installation.h"
#include "depreciation/register_query.h"
#include "process_timing.h"
#include "statement/register_fixture.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace verda {
namespace {

namespace fs = std::filesystem;
using bench::Median;
using bench::Run;
using bench::RunResult;

std::vector<test::AssetSpec> MakeRegister(int count) {
    std::vector<test::AssetSpec> assets;
    assets.reserve(static_cast<std::size_t>(count));
    for (int rec = 1; rec <= count; ++rec) {
        test::AssetSpec a = test::StraightLineAsset(rec, "資産" + std::to_string(rec),
                                                    100000 + rec * 10, 90000 + rec * 5, 10);
        a.KANRI = std::to_string(rec % 977) + "-" + std::to_string(rec);
        a.TEKIYO = "摘要 " + std::to_string(rec);
        a.SYUTODATE = Date::ymd(2020, 1 + rec % 12, 1);
        switch (rec % 6) {
        case 1:
            a.GSHOUHOU = 2;
            a.SYUTODATE = Date::ymd(2015, 1, 1);
            a.TEIRITU200 = rec % 12 == 1 ? 1 : 0;
            a.SYUTOKUKAGAKUCHOSEI = a.SYUTOKIN;
            break;
        case 2:
            a.GSHOUHOU = 3;
            break;
        case 3:
            a.GSHOUHOU = 4;
            break;
        case 4:
            a.GSHOUHOU = 5;
            a.SYUTODATE = Date::ymd(2025, 1 + rec % 12, 1);
            break;
        case 5:
            a.GSHOUHOU = 6;
            a.TAIYOUYY = 60;
            break;
        default:
            break;
        }
        assets.push_back(a);
    }
    return assets;
}

// Copies the file in pieces as the export writes it; the wall time.
double CopySeconds(const fs::path& from, const fs::path& to) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (in == nullptr || out == nullptr) {
        throw std::runtime_error("cannot copy " + from.string());
    }
    std::vector<char> piece(64 * 1024);
    std::size_t n = 0;
    while ((n = std::fread(piece.data(), 1, piece.size(), in)) > 0) {
        if (std::fwrite(piece.data(), 1, n, out) != n) {
            throw std::runtime_error("cannot write " + to.string());
        }
    }
    std::fclose(in);
    if (std::fclose(out) != 0) {
        throw std::runtime_error("cannot write " + to.string());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

struct Figures {
    double exportSeconds = 0;
    double isqlSeconds = 0;
    double fetchSeconds = 0;
    double copySeconds = 0;
    long exportPeakKb = 0;
    long isqlPeakKb = 0;
    long fetchPeakKb = 0;
    std::uintmax_t fileBytes = 0;
};

// One data set: the demo installation with `assets` generated assets in the
// general data set's register (0: the demo's own register).
Figures Measure(const fs::path& folder, int assets, int rounds, const std::string& server) {
    const demo::DemoInstallation inst = demo::BuildDemoInstallation(folder.string(), server);
    const demo::DemoDataSet& set = inst.dataSet(demo::DemoDataSetKind::General);
    // The local file, or "host/port:path" on the server.
    const std::string database = inst.databaseName(set.database);
    fs::copy_file(VERDA_EXPORT_PROGRAM, inst.programFolder + "/verda-export");
    if (assets > 0) {
        {
            Attachment db;
            db.attach(database, inst.connectParams);
            Transaction tr(db, TransactionKind::ReadCommitted);
            tr.start();
            tr.executeImmediate("DELETE FROM KS_SISAN");
            tr.commit();
        }
        test::RegisterFixture(database, test::RegisterFixture::kExisting, inst.connectParams)
            .insert(MakeRegister(assets));
    }
    for (const auto& [name, value] : inst.environment()) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ::setenv("VERDA_PASSWORD", inst.administrator().password.c_str(), 1);

    // The columns the export reads, for every row at once, in its order.
    std::string select = AssetQuerySql();
    select.erase(select.rfind("WHERE"));
    const std::string script = (folder / "select.sql").string();
    std::ofstream(script) << select << "ORDER BY KANRI,REC;\n";

    const std::string output = (folder / "out.xml").string();
    std::vector<std::string> exportArgs = {
        inst.programFolder + "/verda-export",        "--data-folder", set.folder, "--operator",
        std::to_string(inst.administrator().number), "--output",      output};
    if (!server.empty()) {
        exportArgs.insert(exportArgs.end(), {"--server", demo::ServerAddress(server)});
    }
    const std::vector<std::string> isqlArgs = {"/usr/bin/isql-fb",
                                               "-q",
                                               "-ch",
                                               "SJIS_0208",
                                               "-user",
                                               inst.connectParams.user,
                                               "-password",
                                               inst.connectParams.password,
                                               "-i",
                                               script,
                                               database};

    const std::vector<std::string> fetchArgs = {VERDA_FETCH_PROGRAM, inst.connectParams.user,
                                                inst.connectParams.password, script, database};
    const fs::path copy = folder / "copy.xml";

    Run(exportArgs); // warm-up
    Run(isqlArgs);
    Run(fetchArgs);
    std::vector<double> exportTimes;
    std::vector<double> isqlTimes;
    std::vector<double> fetchTimes;
    std::vector<double> copyTimes;
    Figures figures;
    for (int i = 0; i < rounds; ++i) {
        const RunResult a = Run(exportArgs);
        exportTimes.push_back(a.seconds);
        figures.exportPeakKb = std::max(figures.exportPeakKb, a.peakKb);
        const RunResult isql = Run(isqlArgs);
        isqlTimes.push_back(isql.seconds);
        figures.isqlPeakKb = std::max(figures.isqlPeakKb, isql.peakKb);
        const RunResult fetch = Run(fetchArgs);
        fetchTimes.push_back(fetch.seconds);
        figures.fetchPeakKb = std::max(figures.fetchPeakKb, fetch.peakKb);
        copyTimes.push_back(CopySeconds(output, copy));
    }
    figures.exportSeconds = Median(exportTimes);
    figures.isqlSeconds = Median(isqlTimes);
    figures.fetchSeconds = Median(fetchTimes);
    figures.copySeconds = Median(copyTimes);
    figures.fileBytes = fs::file_size(output);
    return figures;
}

} // namespace
} // namespace verda

int main(int argc, char** argv) {
    using namespace verda;
    int rounds = 5;
    std::vector<int> sizes = {0, 1000, 10000, 100000};
    std::string server;
    fs::path serverFolder;
    int first = 1;
    if (argc > 3 && std::string(argv[1]) == "--server") {
        server = argv[2];
        serverFolder = argv[3];
        first = 4;
    }
    if (argc > first) {
        rounds = std::max(1, std::atoi(argv[first]));
    }
    if (argc > first + 1) {
        sizes = {0};
        for (int i = first + 1; i < argc; ++i) {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    try {
        test::TempFolder temp;
        // On a server the data sets lie below its data root.
        const fs::path base = server.empty() ? temp.path() : serverFolder;
        std::map<int, Figures> results;
        std::printf("%9s %10s %11s %6s %9s %8s %11s %7s\n", "assets", "export (s)", "isql-fb (s)",
                    "ratio", "fetch (s)", "copy (s)", "peak RSS MB", "file MB");
        for (const int size : sizes) {
            const Figures f = Measure(base / std::to_string(size), size, rounds, server);
            results[size] = f;
            std::printf("%9s %10.3f %11.3f %6.2f %9.3f %8.3f %11.1f %7.1f\n",
                        size == 0 ? "25 (demo)" : std::to_string(size).c_str(), f.exportSeconds,
                        f.isqlSeconds, f.exportSeconds / f.isqlSeconds, f.fetchSeconds,
                        f.copySeconds, static_cast<double>(f.exportPeakKb) / 1024.0,
                        static_cast<double>(f.fileBytes) / 1e6);
            std::fflush(stdout);
        }
        std::printf("\nmedians of %d interleaved runs after a warm-up\n", rounds);
        if (results.count(0) != 0) {
            const Figures& demo = results[0];
            std::printf("fixed cost at 25 assets: export %.3f s, isql-fb %.3f s (+%.3f s), "
                        "bare fetch %.3f s\n",
                        demo.exportSeconds, demo.isqlSeconds, demo.exportSeconds - demo.isqlSeconds,
                        demo.fetchSeconds);
        }
        if (results.count(10000) != 0 && results.count(100000) != 0) {
            const double exportMarginal =
                (results[100000].exportSeconds - results[10000].exportSeconds) / 90000;
            const double isqlMarginal =
                (results[100000].isqlSeconds - results[10000].isqlSeconds) / 90000;
            const Figures& small = results[10000];
            const Figures& large = results[100000];
            const double fetchMarginal = (large.fetchSeconds - small.fetchSeconds) / 90000;
            const double copyMarginal = (large.copySeconds - small.copySeconds) / 90000;
            std::printf("marginal cost per asset (T(100k) - T(10k)) / 90,000: export %.2f us, "
                        "isql-fb %.2f us, ratio %.2f\n",
                        exportMarginal * 1e6, isqlMarginal * 1e6, exportMarginal / isqlMarginal);
            std::printf("floors per asset: bare fetch %.2f us, copy of the file %.2f us; "
                        "export / bare fetch %.2f\n",
                        fetchMarginal * 1e6, copyMarginal * 1e6, exportMarginal / fetchMarginal);
            std::printf("peak resident memory at 100,000 assets: export %.1f MB, isql-fb %.1f MB, "
                        "bare fetch %.1f MB\n",
                        static_cast<double>(large.exportPeakKb) / 1024.0,
                        static_cast<double>(large.isqlPeakKb) / 1024.0,
                        static_cast<double>(large.fetchPeakKb) / 1024.0);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
