#include "bench/support/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>

namespace kov {

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the median stands for the benchmark; otherwise its one run.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_medians.count(run.run_name.str()))
        m_times[run.run_name.str()] = run.GetAdjustedCPUTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        m_times[run.run_name.str()] = run.GetAdjustedCPUTime();
        m_medians.insert(run.run_name.str());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& Times() const { return m_times; }

 private:
  std::map<std::string, double> m_times;
  std::set<std::string> m_medians;
};

}  // namespace

int RunBenchmarksWithRatios(int argc, char** argv,
                            const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const auto& [subject, baseline] : pairs) {
    auto s = reporter.Times().find(subject), b = reporter.Times().find(baseline);
    if (s == reporter.Times().end() || b == reporter.Times().end() || b->second <= 0) continue;
    std::printf("ratio %-40s / %-40s = %.3f\n", subject.c_str(), baseline.c_str(), s->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace kov
