// Runs the registered benchmarks and then prints, for each pair of (subject, baseline)
// names, the subject's CPU time over the baseline's, measured in the same run (CPU time,
// since wall time on a shared machine is mostly the neighbours' load). Both sides run at
// least five repetitions, interleaved, and the ratio is that of their minima:
//   ratio A / B = x (min of n; spread y-z)
// where the spread is the lowest and highest ratio of one repetition of A to the same
// repetition of B.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace kov {

// Which time a ratio compares: the bench process's CPU time, or the wall-clock (manual)
// time of benchmarks that time other processes.
enum class RatioTime { kCpu, kWall };

// Each pair names a benchmark and its baseline by full benchmark name. Returns main's code.
int RunBenchmarksWithRatios(int argc, char** argv,
                            const std::vector<std::pair<std::string, std::string>>& pairs,
                            RatioTime time = RatioTime::kCpu);

}  // namespace kov
