// Loading a registry store and listing the subkeys of one key, with 5,000 to
// 100,000 sections: the time must grow in step with the number of sections.

#include "platform/registry_store.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <string>

namespace verda {
namespace {

void LoadAndList(benchmark::State& state) {
    const auto sections = static_cast<int>(state.range(0));
    test::TempFolder folder;
    std::string content;
    for (int i = 0; i < sections; ++i) {
        content += "[SOFTWARE\\Maker\\Product" + std::to_string(i) + "]\r\nProduct=Korvan財務\r\n" +
                   "Version=9.1." + std::to_string(i % 10) + "\r\n";
    }
    test::WriteBytes(folder / "registry.ini", content);
    for (auto _ : state) {
        const RegistryStore store(folder / "registry.ini");
        benchmark::DoNotOptimize(store.subKeys("SOFTWARE\\Maker"));
        benchmark::DoNotOptimize(store.readString("SOFTWARE\\Maker\\Product7", "Version"));
    }
    state.SetComplexityN(sections);
}
BENCHMARK(LoadAndList)
    ->Arg(5000)
    ->Arg(25000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace verda

BENCHMARK_MAIN();
