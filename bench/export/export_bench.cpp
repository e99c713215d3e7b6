// The whole export of a data set with 10,000 assets, timed against isql-fb
// reading the same KS_SISAN rows from the same database in the same run: the
// ratio says how much the depreciation calculation, the schedule and the XML
// file cost on top of merely fetching the register.

#include "depreciation/register_query.h"
#include "export/depreciation_exporter.h"
#include "statement/register_fixture.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace verda {
namespace {

namespace fs = std::filesystem;

constexpr int kAssets = 10000;

std::vector<test::AssetSpec> MakeRegister() {
    std::vector<test::AssetSpec> assets;
    assets.reserve(kAssets);
    for (int rec = 1; rec <= kAssets; ++rec) {
        test::AssetSpec a = test::StraightLineAsset(rec, "資産" + std::to_string(rec),
                                                    100000 + rec * 10, 90000 + rec * 5, 10);
        a.KANRI = std::to_string(rec % 977) + "-" + std::to_string(rec);
        a.TEKIYO = "摘要 " + std::to_string(rec);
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
            a.SYUTODATE = Date::ymd(2024, 1 + rec % 12, 1);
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

struct Bench {
    test::TempFolder folder;
    AppContext context;
    test::RecordingInteraction ui;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<test::RegisterFixture> reg;
    std::unique_ptr<DepreciationExporter> exporter;
    std::string isqlScript;

    Bench() {
        context.appFolders.logFolder = (folder.path() / "log").string();
        fs::create_directories(context.appFolders.logFolder);
        reg = std::make_unique<test::RegisterFixture>(folder.path() / "ztacc.fdb");
        reg->Insert(MakeRegister());
        dm = std::make_unique<DataModule>(context, ui);

        ExportSetup setup;
        setup.programPath = (folder.path() / "bin" / "verda-export").string();
        setup.commonAppDataFolder = folder.path().string();
        setup.homeDir = "Korvan";
        exporter = std::make_unique<DepreciationExporter>(setup, 0, "");
        exporter->setDataModule(dm.get());
        const DataSetSettings facts = test::DataSetFacts2024(1);
        ExportConditions conditions;
        conditions.clientName = facts.tradeName;
        conditions.periodStart = facts.periodStart;
        conditions.periodEnd = facts.periodEnd;
        conditions.dataType = DataTypeFromCode(facts.dataType);
        conditions.codeType = facts.codeType;
        conditions.roundingMode = facts.roundingMode;
        exporter->setConditions(conditions);
        exporter->setOutputFile((folder.path() / "out.xml").string());

        // The columns the export reads, for every row at once.
        std::string select = AssetQuerySql();
        select.erase(select.rfind("WHERE"));
        isqlScript = (folder.path() / "select.sql").string();
        std::ofstream(isqlScript) << select << "ORDER BY KANRI,REC;\n";
    }
};

void BM_WholeExport(benchmark::State& state, Bench& b) {
    for (auto _ : state) {
        b.reg->OpenIn(*b.dm, test::DataSetFacts2024(1));
        if (b.exporter->RunExport(b.ui) != ExportResult::Success) {
            state.SkipWithError("export failed");
            break;
        }
        // The embedded engine holds the file while attached; isql-fb needs it.
        b.dm->dataSetDatabase().detach();
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(b.folder.path() / "out.xml"));
}

void BM_IsqlSelect(benchmark::State& state, Bench& b) {
    const std::string command = "isql-fb -q -ch SJIS_0208 -user VERDA_TEST -password test -i '" +
                                b.isqlScript + "' '" + b.reg->path().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("isql-fb failed");
            break;
        }
    }
}

// Keeps the mean wall time of each benchmark for the closing ratio.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace
} // namespace verda

int main(int argc, char** argv) {
    using namespace verda;
    benchmark::Initialize(&argc, argv);
    Bench bench;
    benchmark::RegisterBenchmark("BM_WholeExport", BM_WholeExport, std::ref(bench))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_IsqlSelect", BM_IsqlSelect, std::ref(bench))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double exportSeconds = reporter.seconds["BM_WholeExport"];
    const double isqlSeconds = reporter.seconds["BM_IsqlSelect"];
    std::printf("\n%d assets: whole export %.1f ms, isql-fb select %.1f ms", kAssets,
                exportSeconds * 1000, isqlSeconds * 1000);
    if (isqlSeconds > 0) {
        std::printf(", ratio %.2f", exportSeconds / isqlSeconds);
    }
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
