// One frame of each transition effect at 1024 × 768 against memcpy of one picture of that
// size, in the same run. Targets: types 2 to 11 at most 3 times the copy; types 1, 12 and
// 13 at most 15; types 14 to 17 at most 40, so that every frame fits a 60 Hz budget.
// Type 1 is measured with a tiled 64 × 64 mask and with a 256 × 192 mask stretched over
// the page.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "player/pages/transition_engine.h"

namespace kov {
namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kFrames = 20;  // a duration of 1000 ms

struct Setup {
  Rand15 random{1};
  CTransitionEngine engine{random};
  std::vector<uint8_t> mask;

  Setup(int32_t type, int32_t subType, int32_t maskWidth, int32_t maskHeight) {
    engine.SetPictureSize(kWidth, kHeight);
    Rand15 bytes(3);
    for (size_t i = 0; i < engine.OldPicture().ByteSize(); ++i) {
      engine.OldPicture().Bits()[i] = static_cast<uint8_t>(bytes.Next());
      engine.NewPicture().Bits()[i] = static_cast<uint8_t>(bytes.Next());
    }
    engine.OldPageCaptured();
    for (int32_t i = 0; i < maskWidth * maskHeight; ++i) mask.push_back(static_cast<uint8_t>(bytes.Next()));
    engine.SetMask(mask.data(), mask.size(), maskWidth, maskHeight);
    engine.SetSubType(subType);
    engine.SetInvert(0);
    engine.Start(1000, type);
  }
};

void BM_Frame(benchmark::State& state, int32_t type, int32_t subType, int32_t maskWidth, int32_t maskHeight) {
  Setup setup(type, subType, maskWidth, maskHeight);
  CTransitionEngine& engine = setup.engine;
  const int32_t position = engine.RollPosition();
  for (auto _ : state) {
    if (type <= 12) {
      // A frame halfway through: the bands and the weights are of middling size.
      engine.StepBuiltIn(kFrames / 2);
    } else {
      engine.SetRollPosition(position < 0 ? -kHeight / 2 : kHeight / 2);
      engine.DrawProgressFrame(0.5);
    }
    benchmark::DoNotOptimize(engine.OutputPicture().Bits());
    benchmark::ClobberMemory();
  }
}

void BM_Memcpy(benchmark::State& state) {
  const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
  std::vector<uint8_t> from(size, 1), to(size, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  using kov::BM_Frame;
  std::vector<std::pair<std::string, std::string>> pairs;
  benchmark::RegisterBenchmark("memcpy", kov::BM_Memcpy)->Unit(benchmark::kMicrosecond);
  auto add = [&](const std::string& name, int32_t type, int32_t subType, int32_t mw, int32_t mh) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
      BM_Frame(s, type, subType, mw, mh);
    })->Unit(benchmark::kMicrosecond);
    pairs.emplace_back(name, "memcpy");
  };
  add("1", 1, 0, 64, 64);
  add("1 stretched", 1, 1, 256, 192);
  for (int32_t type = 2; type <= 17; ++type) add(std::to_string(type), type, 0, 0, 0);
  return kov::RunBenchmarksWithRatios(argc, argv, pairs);
}
