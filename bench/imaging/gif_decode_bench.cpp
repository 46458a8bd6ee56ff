// Animated GIF decoding: CGifAnimation loading a file and compositing every frame against
// Qt's GIF reader reading every frame of the same bytes. Target: ratio below 1.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "imaging/gif_animation.h"

namespace kov {
namespace {

// Measures decoding whole animations, from encoded bytes in memory to the last frame. Stream()
// reads the listed files once and keeps them, so file access stays out of the timed loops. Each
// pass starts from a new decoder on either side and goes through all frames it reports. The
// position in this list is the benchmark argument, so its length must match the registered ranges
// and the loop in main.
const char* const kFiles[] = {"pillow/iss634.gif", "pillow/chi.gif", "pillow/dispose_bgnd_transparency.gif",
                              "pillow/hopper.gif"};

const std::vector<uint8_t>& Stream(int64_t index) {
  static std::vector<std::vector<uint8_t>> streams;
  if (streams.empty()) {
    for (const char* f : kFiles) {
      std::ifstream in(std::string(KOV_TESTDATA_DIR) + "/gif/" + f, std::ios::binary);
      // Each buffer starts with four zero bytes ahead of the file's own data. CGifAnimation
      // receives the buffer with them, while the Qt side steps over them.
      std::vector<uint8_t> bytes(4, 0);
      bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      streams.push_back(std::move(bytes));
    }
  }
  return streams[static_cast<size_t>(index)];
}

void BM_GifAnimation(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Stream(state.range(0));
  for (auto _ : state) {
    CGifAnimation gif;
    if (!gif.LoadFromMemory(bytes.data(), bytes.size())) state.SkipWithError("decode failed");
    // The frame count is known only after loading, and frames are composed in ascending order.
    for (int32_t n = 0; n < gif.GetFrameCount(); ++n) benchmark::DoNotOptimize(gif.ComposeScreen(n));
  }
  state.SetLabel(kFiles[state.range(0)]);
}

void BM_QtGifReader(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Stream(state.range(0));
  // This copy is made once before timing; setData in the loop then only shares it.
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()) + 4,
                        static_cast<qsizetype>(bytes.size() - 4));
  for (auto _ : state) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    // A reader that has reached the end yields no more frames, hence the new buffer and reader per
    // pass. read returns false both at the end and on an error, so only a count of zero is treated
    // as failure.
    int frames = 0;
    QImage image;
    while (reader.read(&image)) ++frames;
    if (frames == 0) state.SkipWithError("Qt read no frame");
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel(kFiles[state.range(0)]);
}

BENCHMARK(BM_GifAnimation)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtGifReader)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < 4; ++i)
    pairs.emplace_back("BM_GifAnimation/" + std::to_string(i), "BM_QtGifReader/" + std::to_string(i));
  return kov::RunBenchmarksWithRatios(argc, argv, pairs);
}
