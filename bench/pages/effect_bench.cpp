// One frame of each image effect at 640 × 480 against memcpy of a frame of that size, in
// the same run. Targets: at most 40 for every kind but the relief, at most 80 for the
// relief (a floating-point projection per point), so that effects keep 60 Hz at
// 1024 × 768. The relief is measured in both of its ways: stepping its glow frame, and
// drawing its points over a copy of the target.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "player/pages/image_effect.h"

namespace kov {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgb(size_t{kWidth} * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
      p[0] = uint8_t(x ^ y), p[1] = uint8_t(x * 3 + y), p[2] = uint8_t(y * 5 - x);
    }
  return rgb;
}

std::unique_ptr<CImageEffect> Prepared(int kind, int type, Rand15& random) {
  static const std::vector<uint8_t> picture = Picture();
  auto effect = std::make_unique<CImageEffect>();
  effect->m_width = kWidth;
  effect->m_height = kHeight;
  effect->m_type = type;
  effect->m_color1 = 0x102040;
  effect->m_color2 = 0xF0C080;
  for (int n = 1; n <= 9; ++n) effect->SetP(n, static_cast<uint8_t>(n * 3));
  effect->SetP(4, 60);  // the relief's depth
  effect->SetSourceImage(picture.data(), kWidth, kHeight);
  effect->Init(kind, random);
  return effect;
}

void BM_Step(benchmark::State& state, int kind, int type) {
  Rand15 random(1);
  auto effect = Prepared(kind, type, random);
  if (!effect->IsPrepared()) state.SkipWithError("effect not prepared");
  for (auto _ : state) {
    effect->Step(random);
    benchmark::DoNotOptimize(effect->Frame().pixels.data());
  }
}

void BM_ReliefDraw(benchmark::State& state) {
  Rand15 random(1);
  auto effect = Prepared(CImageEffect::kRelief, 0, random);
  EffectFrame target;
  target.Create(kWidth, kHeight);
  for (auto _ : state) {
    effect->Step(random);
    effect->DrawRelief(target);
    benchmark::DoNotOptimize(target.pixels.data());
  }
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> from(size_t{kWidth} * kHeight, 0x123456), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

const std::pair<const char*, std::pair<int, int>> kKinds[] = {
    {"plasma", {CImageEffect::kPlasma, 0}},     {"noise", {CImageEffect::kNoise, 2}},
    {"fire", {CImageEffect::kFire, 2}},         {"warp", {CImageEffect::kWarp, 0}},
    {"relief", {CImageEffect::kRelief, 3}},     {"bump", {CImageEffect::kBump, 0}},
    {"rotozoom", {CImageEffect::kRotozoom, 0}},
};

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [name, kindType] : kov::kKinds) {
    const auto [kind, type] = kindType;
    benchmark::RegisterBenchmark(name, [kind, type](benchmark::State& s) {
      kov::BM_Step(s, kind, type);
    })->Unit(benchmark::kMicrosecond);
    pairs.emplace_back(name, "memcpy");
  }
  benchmark::RegisterBenchmark("relief_draw", kov::BM_ReliefDraw)->Unit(benchmark::kMicrosecond);
  pairs.emplace_back("relief_draw", "memcpy");
  benchmark::RegisterBenchmark("memcpy", kov::BM_Memcpy)->Unit(benchmark::kMicrosecond);
  return kov::RunBenchmarksWithRatios(argc, argv, pairs);
}
