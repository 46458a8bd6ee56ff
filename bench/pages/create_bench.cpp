// Making 5,000 hot spots on one page with empty names (each takes the first free of
// "HotSpot", "HotSpot1" ...) against making them with distinct given names, in the same
// run. Hot spots have no text to measure, so the naming is what differs. Target: ratio at
// most 2, so that a script that makes thousands of objects does not slow down with the
// count.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "player/pages/page.h"

namespace kov {
namespace {

constexpr int kObjects = 5000;

void BM_CreateHotSpotsEmptyNames(benchmark::State& state) {
  for (auto _ : state) {
    CPage page;
    for (int i = 0; i < kObjects; ++i) benchmark::DoNotOptimize(page.CreateHotSpot({0, 0, 10, 10}, ""));
  }
}

void BM_CreateHotSpotsGivenNames(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < kObjects; ++i) names.push_back("Spot" + std::to_string(i));
  for (auto _ : state) {
    CPage page;
    for (const std::string& name : names) benchmark::DoNotOptimize(page.CreateHotSpot({0, 0, 10, 10}, name));
  }
}

BENCHMARK(BM_CreateHotSpotsEmptyNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateHotSpotsGivenNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  return kov::RunBenchmarksWithRatios(argc, argv,
                                      {{"BM_CreateHotSpotsEmptyNames", "BM_CreateHotSpotsGivenNames"}});
}
