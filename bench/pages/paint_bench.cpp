// Paint of a 1024 × 768 page of 50 objects (opaque, keyed and blended pictures, texts and
// shapes) through PaintPage, against QPainter composing the same page off screen and
// copying the result, with no object logic: the pictures as stored (RGB), the key colour
// and the masks made into alpha beforehand, the texts and shapes drawn directly. Both
// count the CPU time of every thread, since Qt converts pictures on worker threads.
// Target: ratio at most 1.1.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "platform/base/archive_reader.h"
#include "platform/qt/dc.h"
#include "player/document/page_manager.h"
#include "player/pages/draw/page_painter.h"
#include "writers/archive_writer.h"
#include "writers/document_record_writer.h"

namespace kov {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;
// Equal to the bytes FF, 00, FF that Pattern writes. Red and blue are the same, so the value reads
// alike in RGB and in COLORREF byte order.
constexpr COLORREF kKey = 0xFF00FF;

// What the QPainter side needs to draw a picture of the page. TheScene fills it from the same
// values as the object's record, so a change to one must be made to the other or the two sides
// paint different pages.
struct Placed {
  std::vector<uint8_t> pixels;
  int x, y;
  bool keyed = false;
  bool blended = false;
  std::vector<uint8_t> mask;  // empty: none
};

// Tightly packed rows of 3 bytes per pixel, shifted by the seed so that the pictures differ. With
// keyed set, the pixels where x + y is a multiple of 4 take the key colour: a quarter of each
// 160-pixel row, in diagonal stripes.
std::vector<uint8_t> Pattern(int seed, bool keyed) {
  std::vector<uint8_t> px(size_t(kPictureWidth) * kPictureHeight * 3);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      uint8_t* p = &px[(size_t(y) * kPictureWidth + x) * 3];
      p[0] = uint8_t(x * 3 + seed);
      p[1] = uint8_t(y * 2 + seed * 7);
      p[2] = uint8_t(x + y);
      if (keyed && (x + y) % 4 == 0) p[0] = 0xFF, p[1] = 0x00, p[2] = 0xFF;
    }
  return px;
}

ObjectRecordSpec PictureRecord(int i, const std::vector<uint8_t>& pixels, int x, int y) {
  ObjectRecordSpec o;
  o.kind = 3;
  o.name = "pic" + std::to_string(i);
  o.left = x, o.top = y, o.right = x + kPictureWidth, o.bottom = y + kPictureHeight;
  o.pictures[0] = PictureSpec{PictureEncoding::kRaw, kPictureWidth, kPictureHeight, pixels, {}};
  return o;
}

struct Scene {
  std::unique_ptr<CPageManager> document;
  std::vector<Placed> pictures;
};

// Builds the document and the picture list once, on the first call, and both benchmarks share
// them. The page goes through a real record: written to bytes, then read back by CPageManager.
// Being a local static, it is built only when a benchmark runs, after main has made the
// application object.
Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    DocumentRecordSpec spec;
    spec.pages = {NamedPage("Bench")};
    auto& objects = spec.pages[0].objects;
    for (int i = 0; i < 30; ++i) {
      // Six columns and five rows: i = 7 gives x = 170, y = 150. The steps exceed the 160 × 120
      // picture, so pictures do not overlap each other. The last row covers y 600 to 720, so the
      // shapes and captions added below lie over it.
      const int x = (i % 6) * 170, y = (i / 6) * 150;
      // Pictures 0 to 9 are plain, 10 to 19 keyed and 20 to 29 blended at half opacity. The even
      // ones of the last group also have a mask.
      const bool keyed = i >= 10 && i < 20;
      std::vector<uint8_t> pixels = Pattern(i, keyed);
      ObjectRecordSpec o = PictureRecord(i, pixels, x, y);
      if (keyed) {
        o.flagWords[0] = 1;
        o.colors[0] = kKey;
      }
      Placed placed{pixels, x, y, keyed, i >= 20, {}};
      if (i >= 20) {
        o.wordA = 1;
        o.opacity = 0.5;
        if (i % 2 == 0) {
          std::vector<uint8_t> mask(pixels.size());
          // p / 3 is the pixel's index, so its three bytes are equal: bytes 300 to 302 all hold
          // 100. WithAlpha relies on this when it reads only the first of them.
          for (size_t p = 0; p < mask.size(); ++p) mask[p] = uint8_t(p / 3 % 256);
          o.pictures[2] = PictureSpec{PictureEncoding::kRaw, kPictureWidth, kPictureHeight, mask, {}};
          o.backup = o.pictures[2];  // a current record stores the mask's backup too
          placed.mask = std::move(mask);
        }
      }
      objects.push_back(o);
      s.pictures.push_back(std::move(placed));
    }
    for (int i = 0; i < 10; ++i) {
      ObjectRecordSpec text;
      text.kind = 1;
      text.name = "text" + std::to_string(i);
      text.text = "Caption number " + std::to_string(i);
      text.left = 20 + i * 95, text.top = 700, text.right = text.left + 90, text.bottom = 720;
      objects.push_back(text);
    }
    for (int i = 0; i < 10; ++i) {
      ObjectRecordSpec shape;
      // Five of each kind; BM_QPainterPage draws the first five as rectangles and the rest as
      // ellipses.
      shape.kind = i < 5 ? 2 : 7;
      shape.name = "shape" + std::to_string(i);
      shape.left = 30 + i * 95, shape.top = 620, shape.right = shape.left + 80, shape.bottom = 680;
      shape.params[0] = i % 3;
      shape.colors[0] = 0x3080C0;
      objects.push_back(shape);
    }
    ArchiveWriter w;
    // The record is written and read as version 30; change both numbers together.
    WriteDocumentRecord(w, 30, spec);
    const std::vector<uint8_t> bytes = w.Bytes();
    ArchiveReader ar(bytes);
    ar.SetVersion(30);
    RecordReadContext ctx;
    s.document = std::make_unique<CPageManager>();
    s.document->Serialize(ar, ctx);
    // The name must be the one given to NamedPage above, and the page exists only after Serialize.
    s.document->GotoPage("Bench", false);
    return s;
  }();
  return scene;
}

void BM_PaintPage(benchmark::State& state) {
  Scene& scene = TheScene();
  BitmapPtr surface = Bitmap::Create(kWidth, kHeight, Bitmap::Format::TrueColor);
  Dc window(surface);
  PagePaintInputs inputs;
  inputs.clientRect = {0, 0, kWidth, kHeight};
  inputs.clientSize = {kWidth, kHeight};
  for (auto _ : state) {
    // A false result marks the run as failed, so that the time of painting nothing is not reported
    // as a good ratio.
    if (!PaintPage(window, *scene.document, inputs)) state.SkipWithError("nothing painted");
    benchmark::DoNotOptimize(surface->Image().constBits());
  }
}

// What a QPainter program would keep: keyed pictures and masks as alpha.
QImage WithAlpha(const Placed& p) {
  // setPixel stores the value as given, so the colour must be premultiplied first: a channel of
  // 200 under a mask value of 100 becomes 78. A key pixel gets alpha 0 and so vanishes.
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      const size_t at = (size_t(y) * kPictureWidth + x) * 3;
      const uint8_t* c = &p.pixels[at];
      int alpha = 255;
      if (p.keyed && c[0] == 0xFF && c[1] == 0 && c[2] == 0xFF) alpha = 0;
      if (!p.mask.empty()) alpha = p.mask[at];
      image.setPixel(x, y, qPremultiply(qRgba(c[0], c[1], c[2], alpha)));
    }
  return image;
}

void BM_QPainterPage(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<QImage> images;
  for (const Placed& p : scene.pictures) {
    // Keyed and masked pictures are converted here, outside the timed loop. The others wrap the
    // scene's bytes without a copy, which holds because the static scene outlives the images.
    if (p.keyed || !p.mask.empty())
      images.push_back(WithAlpha(p));
    else
      images.emplace_back(p.pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3,
                          QImage::Format_RGB888);
  }
  QFont font("Liberation Sans");
  font.setPixelSize(20);
  font.setStyleStrategy(QFont::NoAntialias);
  QImage window(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QImage offscreen(kWidth, kHeight, QImage::Format_RGB32);
    {
      // The inner block ends this painter before the offscreen image is copied to the window.
      QPainter painter(&offscreen);
      // A new QImage has undefined contents, so the background must be filled in every pass.
      painter.fillRect(0, 0, kWidth, kHeight, Qt::white);
      for (size_t i = 0; i < images.size(); ++i) {
        // The opacity multiplies the image's own alpha: a mask value of 100 counts as about 50
        // here.
        painter.setOpacity(scene.pictures[i].blended ? 0.5 : 1.0);
        painter.drawImage(scene.pictures[i].x, scene.pictures[i].y, images[i]);
      }
      // The last picture leaves the opacity at 0.5; the texts and shapes need it back at 1.
      painter.setOpacity(1.0);
      painter.setFont(font);
      // drawText takes the baseline, not the top: 718 puts the captions inside the records' boxes,
      // 700 to 720.
      for (int i = 0; i < 10; ++i) painter.drawText(20 + i * 95, 718, "Caption number " + QString::number(i));
      // The records' 0x3080C0 with red in the low byte: red C0, green 80, blue 30.
      painter.setBrush(QColor(0xC0, 0x80, 0x30));
      for (int i = 0; i < 10; ++i) {
        const QRect r(30 + i * 95, 620, 80, 60);
        if (i < 5)
          painter.drawRect(r);
        else
          painter.drawEllipse(r);
      }
    }
    QPainter copy(&window);
    copy.drawImage(0, 0, offscreen);
    benchmark::DoNotOptimize(window.constBits());
  }
}

BENCHMARK(BM_PaintPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  // Qt chooses its platform plugin when the application object is made, so this must come first. A
  // value already set is kept; unset or empty becomes offscreen.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  // MeasureProcessCPUTime adds "/process_time" to the registered names. Without the suffix here
  // the lookup finds no times and the ratio line is silently left out.
  return kov::RunBenchmarksWithRatios(argc, argv,
                                      {{"BM_PaintPage/process_time", "BM_QPainterPage/process_time"}});
}
