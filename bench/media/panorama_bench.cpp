// One panorama frame (a 640 × 480 view of a 4000 × 1000 panorama through the warp tables)
// against memcpy of the view's bytes, in the same run. Target: at most 25 times the copy.
// A frame is table look-ups and 3-byte copies; trigonometry per pixel would be hundreds of
// times slower.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "media/panorama/panorama_warp.h"

namespace kov {
namespace {

constexpr int kPanoramaWidth = 4000;
constexpr int kPanoramaHeight = 1000;
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr size_t kViewBytes = size_t{kViewWidth} * kViewHeight * 4;

void BM_Frame(benchmark::State& state) {
  std::vector<uint8_t> source(size_t{kPanoramaWidth} * kPanoramaHeight * 4);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
  std::vector<uint8_t> view(kViewBytes);
  PanoramaWarp warp;
  const PanoramaGeometry geometry{kPanoramaWidth, kPanoramaHeight, kViewWidth,
                                  kViewHeight,    kViewWidth / 4,  kViewHeight / 4};
  BuildPanoramaWarp(geometry, 60, warp);
  int panX = 0;
  for (auto _ : state) {
    // A new pan each frame, as a drag gives, across the seam.
    panX = (panX + 37) % kPanoramaWidth;
    DrawPanoramaFrame(warp, source.data(), kPanoramaWidth, kPanoramaHeight, panX, 12, view.data(), kViewWidth,
                      kViewHeight);
    benchmark::DoNotOptimize(view.data());
    benchmark::ClobberMemory();
  }
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kViewBytes, 1), to(kViewBytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kViewBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("memcpy", kov::BM_Memcpy)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("frame", kov::BM_Frame)->Unit(benchmark::kMicrosecond);
  return kov::RunBenchmarksWithRatios(argc, argv, {{"frame", "memcpy"}});
}
