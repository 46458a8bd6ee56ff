// A whole project load through LoadProject (frame, window settings, document, 20 pages
// with a zlib and a JPEG picture each) against zlib inflating and libjpeg decoding the
// same picture bytes directly, with no record logic. Target: ratio at most 1.2.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "bench/support/ratio_reporter.h"
#include "player/document/project_loader.h"
#include "player/document/record_read_context.h"
#include "writers/document_record_writer.h"
#include "writers/jpeg_file_writer.h"
#include "writers/kov_writer.h"

namespace kov {
namespace {

// Compares loading a complete project with the bare cost of unpacking the pictures in it.
// TheFixture() makes both inputs once from the same generated pixels: a project stream, and
// separate lists of zlib and JPEG data in page order. One benchmark hands the stream to
// LoadProject, the other walks the lists with zlib and libjpeg, and both hold their results until
// the end of a pass. The ratio therefore shows what the record reading and object building add,
// and it stays meaningful only while the two inputs carry equal pictures.
constexpr int kPages = 20;
constexpr int kImageKind = 3;
constexpr uint32_t kZlibWidth = 640, kZlibHeight = 480;  // a drawn picture: flat areas
constexpr uint32_t kJpegWidth = 800, kJpegHeight = 600;  // a photo

// Soft gradients with bands of flat colour, as drawn pictures have; zlib packs them to a
// fraction, like the pictures projects carry.
std::vector<uint8_t> Drawing(int seed) {
  std::vector<uint8_t> px(size_t{kZlibWidth} * kZlibHeight * 3);
  for (uint32_t y = 0; y < kZlibHeight; ++y)
    for (uint32_t x = 0; x < kZlibWidth; ++x) {
      uint8_t* p = &px[(size_t{y} * kZlibWidth + x) * 3];
      // Bands are 40 rows high and every third one is flat in the first two bytes. For seed 0
      // those are rows 0 to 39, 120 to 159 and so on; another seed moves them, so neighbouring
      // pages differ.
      const bool band = (y / 40 + seed) % 3 == 0;
      p[0] = band ? 200 : static_cast<uint8_t>(x / 3 + seed);
      p[1] = band ? 40 : static_cast<uint8_t>(y / 2);
      // Not flattened inside a band, so even the flat areas keep some variation for zlib to work
      // on.
      p[2] = static_cast<uint8_t>((x ^ y) / 8 + seed * 5);
    }
  return px;
}

// Busy detail, as a photo has.
std::vector<uint8_t> Photo(int seed) {
  std::vector<uint8_t> px(size_t{kJpegWidth} * kJpegHeight * 3);
  uint32_t noise = 12345u + static_cast<uint32_t>(seed);
  for (size_t i = 0; i < px.size(); i += 3) {
    const size_t x = i / 3 % kJpegWidth, y = i / 3 / kJpegWidth;
    // Unsigned arithmetic wraps modulo 2^32, so a given seed yields the same photo on every run.
    noise = noise * 1103515245u + 12345u;
    // Keeps the top five bits, a grain of 0 to 31.
    const int grain = static_cast<int>(noise >> 27);
    px[i] = static_cast<uint8_t>(x / 4 + grain);
    px[i + 1] = static_cast<uint8_t>(y / 3 + grain + seed);
    // Can pass 255 near the bottom right corner: (799 + 599) / 6 + 31 is 264, which the cast wraps
    // to 8. That only adds more detail.
    px[i + 2] = static_cast<uint8_t>((x + y) / 6 + grain);
  }
  return px;
}

ObjectRecordSpec PictureObject(const std::string& name, PictureSpec picture, int left, int top) {
  ObjectRecordSpec o;
  o.kind = kImageKind;
  o.name = name;
  o.left = left;
  o.top = top;
  // Right and bottom are left and top plus the full size, so the photo placed at 100, 100 ends at
  // 900, 700. The size is read before the picture is moved away below.
  o.right = left + static_cast<int32_t>(picture.width);
  o.bottom = top + static_cast<int32_t>(picture.height);
  o.pictures[0] = std::move(picture);
  return o;
}

struct Fixture {
  std::vector<uint8_t> project;
  // The same picture bytes as the project stores them.
  std::vector<std::vector<uint8_t>> packed;  // zlib streams of kZlibWidth × kZlibHeight × 3 bytes
  std::vector<std::vector<uint8_t>> jpegs;
};

// The lambda runs on the first call only, and both benchmarks call this ahead of their loops, so
// generating and compressing the pictures is not timed.
const Fixture& TheFixture() {
  static const Fixture fixture = [] {
    Fixture f;
    WindowSettingsSpec settings;
    settings.title = "Load bench";
    settings.clientWidth = 1024;
    settings.clientHeight = 768;
    for (int i = 0; i < kPages; ++i) {
      PageRecordSpec page = NamedPage("Page " + std::to_string(i));
      const std::vector<uint8_t> drawing = Drawing(i);
      // The drawing enters the page record as raw pixels marked kZlib, so the packed copy for the
      // direct side is made here. The JPEG needs no such step: the same encoded bytes go to both.
      f.packed.push_back(ZlibCompress(drawing));
      page.objects.push_back(PictureObject(
          "drawing", PictureSpec{PictureEncoding::kZlib, kZlibWidth, kZlibHeight, drawing, {}}, 0, 0));
      JpegFileSpec jpeg;
      jpeg.width = kJpegWidth;
      jpeg.height = kJpegHeight;
      jpeg.samples = Photo(i);
      jpeg.quality = 90;
      f.jpegs.push_back(WriteJpegFile(jpeg));
      page.objects.push_back(PictureObject(
          "photo", PictureSpec{PictureEncoding::kJpeg, kJpegWidth, kJpegHeight, f.jpegs.back(), {}}, 100,
          100));
      settings.document.pages.push_back(std::move(page));
    }
    f.project = ProjectStreamBytes(30, settings);
    return f;
  }();
  return fixture;
}

void BM_LoadProject(benchmark::State& state) {
  const Fixture& f = TheFixture();
  ProjectLoadOptions options;
  options.initialObjectFont = DefaultObjectFont();
  for (auto _ : state) {
    LoadedProject loaded = LoadProject(f.project, options);
    // The order matters: the document is looked at only once the outcome is known to be Read. A
    // load that gives messages counts as failed too, since it may not have done the full work.
    if (loaded.outcome != LoadOutcome::Read || loaded.document->Pages().size() != kPages ||
        !loaded.messages.empty())
      state.SkipWithError("the project did not load");
    benchmark::DoNotOptimize(loaded.document.get());
  }
}

std::unique_ptr<uint8_t[]> DecodeJpeg(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // libjpeg's standard handler ends the process on a fatal error, so this function has no failure
  // result.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  // The output size and component count are valid only after jpeg_start_decompress. For three
  // components a row is 800 * 3 = 2400 bytes.
  const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
  // Plain new[] leaves the bytes uninitialised, which spares the baseline a clearing pass that a
  // vector would make.
  std::unique_ptr<uint8_t[]> out(new uint8_t[stride * cinfo.output_height]);
  // jpeg_read_scanlines advances output_scanline itself, so it serves as both loop counter and row
  // index. All rows must be read before jpeg_finish_decompress.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.get() + cinfo.output_scanline * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return out;
}

void BM_InflateAndDecodeDirect(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const uLongf rawSize = uLongf{kZlibWidth} * kZlibHeight * 3;
  for (auto _ : state) {
    // Kept to the end, as the project keeps its pictures.
    std::vector<std::unique_ptr<uint8_t[]>> pictures;
    for (int i = 0; i < kPages; ++i) {
      std::unique_ptr<uint8_t[]> out(new uint8_t[rawSize]);
      // uncompress reads this as the room available, 640 * 480 * 3 = 921600 bytes, and overwrites
      // it with the size produced, so it is set anew for each picture.
      uLongf length = rawSize;
      if (uncompress(out.get(), &length, f.packed[i].data(), f.packed[i].size()) != Z_OK)
        state.SkipWithError("inflate failed");
      pictures.push_back(std::move(out));
      pictures.push_back(DecodeJpeg(f.jpegs[i]));
    }
    benchmark::DoNotOptimize(pictures.data());
  }
}

BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndDecodeDirect)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  return kov::RunBenchmarksWithRatios(argc, argv, {{"BM_LoadProject", "BM_InflateAndDecodeDirect"}});
}
