// JPEG decoding through ImageLoadJpegMemory against libjpeg decoding the same bytes
// directly into a buffer of its own. Target: ratio at most 1.05.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "bench/support/ratio_reporter.h"
#include "imaging/image_library.h"
#include "writers/jpeg_file_writer.h"

namespace kov {
namespace {

// The test picture enlarged to a screen-sized photo, baseline and progressive.
const std::vector<uint8_t>& Picture(bool progressive) {
  // Both encodings are made from the same samples on the first call, whichever one is asked for.
  // The benchmarks call this before their loops, so the resizing and encoding are not timed.
  static const auto make = [](bool prog) {
    int32_t w = 0, h = 0;
    RgbImageHandle ref = ImageLoadJpegFile(KOV_TESTDATA_DIR "/jpeg/testorig.jpg", &w, &h);
    JpegFileSpec spec;
    spec.width = 1600;
    spec.height = 1200;
    spec.samples.resize(1600 * 1200 * 3);
    // If the test picture cannot be loaded, the samples keep the zeros from resize and a uniform
    // picture is encoded instead.
    if (ref) ImageResize(ref->Pixels(), w, h, spec.samples.data(), spec.width, spec.height);
    spec.quality = 90;
    spec.progressive = prog;
    return WriteJpegFile(spec);
  };
  static const std::vector<uint8_t> baseline = make(false);
  static const std::vector<uint8_t> progressiveBytes = make(true);
  return progressive ? progressiveBytes : baseline;
}

void BM_ImageLoadJpegMemory(benchmark::State& state) {
  // Argument 0 selects the baseline file and 1 the progressive one, here and in BM_LibjpegDirect.
  const std::vector<uint8_t>& bytes = Picture(state.range(0) != 0);
  for (auto _ : state) {
    int32_t w, h;
    RgbImageHandle image = ImageLoadJpegMemory(bytes.data(), bytes.size(), &w, &h);
    if (!image) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image->Pixels());
  }
}

void BM_LibjpegDirect(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Picture(state.range(0) != 0);
  for (auto _ : state) {
    // Set up and destroyed in every pass, so the baseline bears the full cost of a single decode.
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads from these bytes in place; they belong to a static vector and outlive the
    // decoder.
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    // Allocated inside the loop so that obtaining the output memory is timed. At 1600 by 1200 with
    // three components it is 5,760,000 bytes.
    std::unique_ptr<uint8_t[]> out(new uint8_t[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
      // Pointing libjpeg at the final row makes it write there directly, with no row buffer to
      // copy from.
      JSAMPROW row = out.get() + cinfo.output_scanline * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.get());
  }
}

BENCHMARK(BM_ImageLoadJpegMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  // The suffix is the argument, so baseline is compared with baseline and progressive with
  // progressive.
  return kov::RunBenchmarksWithRatios(argc, argv,
                                      {{"BM_ImageLoadJpegMemory/0", "BM_LibjpegDirect/0"},
                                       {"BM_ImageLoadJpegMemory/1", "BM_LibjpegDirect/1"}});
}
