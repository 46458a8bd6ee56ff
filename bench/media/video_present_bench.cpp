// Presenting the frames of a 1280 × 720 clip through the video window (the sink's frame
// handed to the painted child widget of a masked window, painted at once) against
// QVideoFrame::toImage plus QPainter::drawImage of the same frames.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "media/video/qt_media_graph.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 25;

// Frames as a decoder gives them: planar YUV 4:2:0, each a different shade.
const std::vector<QVideoFrame>& Frames() {
  static const std::vector<QVideoFrame> frames = [] {
    std::vector<QVideoFrame> made;
    for (int i = 0; i < kFrames; ++i) {
      QVideoFrame frame(QVideoFrameFormat(QSize(kWidth, kHeight), QVideoFrameFormat::Format_YUV420P));
      if (!frame.map(QVideoFrame::WriteOnly)) std::abort();
      for (int plane = 0; plane < frame.planeCount(); ++plane) {
        const int rows = plane == 0 ? kHeight : kHeight / 2;
        std::memset(frame.bits(plane), plane == 0 ? 40 + i * 4 : 128 + (plane == 1 ? i : -i),
                    static_cast<size_t>(frame.bytesPerLine(plane)) * rows);
      }
      frame.unmap();
      made.push_back(frame);
    }
    return made;
  }();
  return frames;
}

void BM_VideoWindowPresent(benchmark::State& state) {
  QWidget window;
  window.resize(kWidth, kHeight);
  // A shape with a hole, as when an object lies over the video.
  window.setMask(QRegion(0, 0, kWidth, kHeight) - QRegion(100, 100, 200, 150));
  QWidget* frames = kov::MakeVideoFrameWidget(&window);
  frames->setGeometry(0, 0, kWidth, kHeight);
  window.show();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    kov::ShowVideoFrame(frames, Frames()[i++ % kFrames]);
    frames->repaint();
  }
}
BENCHMARK(BM_VideoWindowPresent)->Unit(benchmark::kMillisecond);

void BM_ToImageAndDraw(benchmark::State& state) {
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  int i = 0;
  for (auto _ : state) {
    const QImage image = Frames()[i++ % kFrames].toImage();
    QPainter painter(&target);
    painter.drawImage(target.rect(), image);
  }
}
BENCHMARK(BM_ToImageAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return kov::RunBenchmarksWithRatios(argc, argv, {{"BM_VideoWindowPresent", "BM_ToImageAndDraw"}});
}
