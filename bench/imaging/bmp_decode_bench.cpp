// BMP decoding through ImageLoadBmpFile against Qt's BMP reader on the same files.
// Target: faster than Qt.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "imaging/image_library.h"
#include "tests/support/scratch_file.h"
#include "writers/bmp_file_writer.h"

namespace kov {
namespace {

// Times reading five BMP files, each named by an index from 0 to 4 that the benchmarks take as
// their argument. Files() writes two large pictures to scratch files on its first call and adds
// three files from the test data, so every benchmark reads the same paths. Qt is measured twice,
// once as its reader delivers the image and once with conversion to RGB888. main compares the
// decoder with both, so the list, the registered ranges and the loop there must agree on the
// number of files.
struct BenchFile {
  const char* name;
  std::string path;
};

std::vector<uint8_t> Photo(int32_t w, int32_t h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  uint32_t seed = 12345;
  for (size_t i = 0; i < rgb.size(); ++i) {
    seed = seed * 1103515245 + 12345;
    // A left to right ramp plus noise of 0 to 15, drawn anew for each byte. In the last of 1600
    // columns the ramp is 1599 * 255 / 1600 = 254, so with noise 15 the sum 269 wraps to 13.
    rgb[i] = static_cast<uint8_t>((i / 3 % w) * 255 / w + ((seed >> 16) & 15));
  }
  return rgb;
}

// Screen-sized written files plus the real run-length files of the test data.
const std::vector<BenchFile>& Files() {
  // Static because the list below copies only the paths; the scratch file objects themselves must
  // live as long as the benchmarks run.
  static std::vector<std::unique_ptr<ScratchFile>> keep;
  static const std::vector<BenchFile> files = [] {
    const int32_t w = 1600, h = 1200;
    const std::vector<uint8_t> rgb = Photo(w, h);
    BmpFileSpec rgb24;
    rgb24.width = w;
    rgb24.height = h;
    rgb24.pixels = PackBmpRows24(rgb, w, h, false);

    BmpFileSpec pal8;
    pal8.width = w;
    pal8.height = h;
    pal8.bitCount = 8;
    // A grey ramp: entry 0x80 becomes 0x808080. With three equal bytes the channel order makes no
    // difference.
    for (uint32_t i = 0; i < 256; ++i) pal8.palette.push_back(i * 0x010101);
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    // Takes the first byte of each pixel as its index, so this file shows one channel of the same
    // photo in grey.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = rgb[i * 3];
    pal8.pixels = PackBmpRows8(indices, w, h, false);

    keep.push_back(std::make_unique<ScratchFile>(WriteBmpFile(rgb24)));
    keep.push_back(std::make_unique<ScratchFile>(WriteBmpFile(pal8)));
    // The position here is the benchmark argument, so inserting an entry renumbers the results
    // after it.
    return std::vector<BenchFile>{
        {"rgb24 1600x1200", keep[0]->Path()},
        {"pal8 1600x1200", keep[1]->Path()},
        {"pal8rle 127x64", KOV_TESTDATA_DIR "/bmp/g/pal8rle.bmp"},
        {"pal4rle 127x64", KOV_TESTDATA_DIR "/bmp/g/pal4rle.bmp"},
        {"testimg 8-bit 227x149", KOV_TESTDATA_DIR "/jpeg/testimg.bmp"},
    };
  }();
  return files;
}

void BM_ImageLoadBmpFile(benchmark::State& state) {
  const BenchFile& f = Files()[state.range(0)];
  state.SetLabel(f.name);
  for (auto _ : state) {
    int32_t w, h;
    RgbImageHandle image = ImageLoadBmpFile(f.path.c_str(), &w, &h);
    if (!image) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image->Pixels());
  }
}

// Qt's reader keeps paletted files indexed; the second baseline also expands them to the
// R, G, B bytes that ImageLoadBmpFile returns.
void QtRead(benchmark::State& state, bool toRgb888) {
  const BenchFile& f = Files()[state.range(0)];
  state.SetLabel(f.name);
  const QString path = QString::fromStdString(f.path);
  for (auto _ : state) {
    // Made anew in each pass, so opening the file and reading its header are part of the measured
    // time.
    QImageReader reader(path, "bmp");
    QImage image = reader.read();
    if (toRgb888) image = image.convertToFormat(QImage::Format_RGB888);
    // One check covers both variants, since converting a null image gives a null image.
    if (image.isNull()) state.SkipWithError("Qt decode failed");
    // constBits, unlike bits, never detaches the image, so no copy of the pixels slips into the
    // timing.
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_QtBmpReader(benchmark::State& state) {
  QtRead(state, false);
}
void BM_QtBmpReaderToRgb888(benchmark::State& state) {
  QtRead(state, true);
}

BENCHMARK(BM_ImageLoadBmpFile)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtBmpReader)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtBmpReaderToRgb888)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* baseline : {"BM_QtBmpReader/", "BM_QtBmpReaderToRgb888/"})
    for (int i = 0; i <= 4; ++i)
      pairs.emplace_back("BM_ImageLoadBmpFile/" + std::to_string(i), baseline + std::to_string(i));
  // Ten pairs: each of the five files against both Qt variants.
  return kov::RunBenchmarksWithRatios(argc, argv, pairs);
}
