// Presenting the frames of a 1280 × 720 clip through the video window (the frame, 32-bit as
// the graph's sink hands it over, given to the painted child widget of a masked window,
// painted at once) against a plain window without a mask that draws the same frames.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "media/video/video_frame_widget.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 25;

// Frames as the sink gives them: 32-bit rows in the decoder's buffers, each a different shade.
const std::vector<std::vector<uchar>>& Frames() {
  static const std::vector<std::vector<uchar>> frames = [] {
    std::vector<std::vector<uchar>> made;
    for (int i = 0; i < kFrames; ++i)
      made.emplace_back(static_cast<size_t>(kWidth) * kHeight * 4, static_cast<uchar>(40 + i * 4));
    return made;
  }();
  return frames;
}

// The graph's hand-over wraps the buffer, it does not copy it.
QImage Wrapped(int i) {
  return QImage(Frames()[i % kFrames].data(), kWidth, kHeight, kWidth * 4, QImage::Format_RGB32);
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
    kov::ShowVideoFrame(frames, Wrapped(i++));
    frames->repaint();
  }
}
BENCHMARK(BM_VideoWindowPresent)->Unit(benchmark::kMillisecond);

// The least a Qt program does to show a frame: a plain window whose paint draws it.
class PlainFrameWindow : public QWidget {
 public:
  QImage frame;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(rect(), frame); }
};

void BM_PlainWindow(benchmark::State& state) {
  PlainFrameWindow window;
  window.resize(kWidth, kHeight);
  window.show();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    window.frame = Wrapped(i++);
    window.repaint();
  }
}
BENCHMARK(BM_PlainWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return kov::RunBenchmarksWithRatios(argc, argv, {{"BM_VideoWindowPresent", "BM_PlainWindow"}});
}
