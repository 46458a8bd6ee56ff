#include "bench/support/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace kov {

namespace {

// Every repetition's CPU time per benchmark. The two sides of a ratio run interleaved
// (random interleaving over repetitions), so a burst of load on the shared machine lands
// on both alike, and the minimum of each side is its undisturbed cost.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(RatioTime time) : m_time(time) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        std::vector<double>& times = m_times[run.run_name.str()];
        const auto at = static_cast<size_t>(std::max<int64_t>(run.repetition_index, 0));
        if (times.size() <= at) times.resize(at + 1, 0.0);
        times[at] = m_time == RatioTime::kWall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::vector<double>* Times(const std::string& name) const {
    auto it = m_times.find(name);
    return it == m_times.end() ? nullptr : &it->second;
  }

 private:
  RatioTime m_time;
  std::map<std::string, std::vector<double>> m_times;
};

double Minimum(const std::vector<double>& times) {
  double m = 0.0;
  for (double t : times)
    if (t > 0 && (m == 0.0 || t < m)) m = t;
  return m;
}

bool HasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
  return false;
}

}  // namespace

int RunBenchmarksWithRatios(int argc, char** argv,
                            const std::vector<std::pair<std::string, std::string>>& pairs, RatioTime time) {
  // Five interleaved repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (!HasFlag(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions.data());
  if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter(time);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const auto& [subject, baseline] : pairs) {
    const std::vector<double>* s = reporter.Times(subject);
    const std::vector<double>* b = reporter.Times(baseline);
    if (!s || !b) continue;
    const double sMin = Minimum(*s), bMin = Minimum(*b);
    if (sMin <= 0 || bMin <= 0) continue;
    // The spread pairs repetition k of one side with repetition k of the other.
    double low = 0.0, high = 0.0;
    size_t n = 0;
    for (size_t k = 0; k < std::min(s->size(), b->size()); ++k) {
      if ((*s)[k] <= 0 || (*b)[k] <= 0) continue;
      const double r = (*s)[k] / (*b)[k];
      low = n == 0 ? r : std::min(low, r);
      high = n == 0 ? r : std::max(high, r);
      ++n;
    }
    std::printf("ratio %s / %s = %.3f (min of %zu; spread %.3f-%.3f)\n", subject.c_str(), baseline.c_str(),
                sMin / bMin, std::min(s->size(), b->size()), low, high);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace kov
