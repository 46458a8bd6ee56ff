// Paints a generated page into a real top-level window and grabs the window from the
// screen, then compares the grab with the off-screen rendering of the same page. Run on an
// X server (the window test starts Xvfb for it). Exit code 0 when every pixel matches.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "platform/qt/dc.h"
#include "tests/player/pages/draw/page_render.h"
#include "tests/player/pages/draw/page_scene.h"

namespace kov {
namespace {

// The main window's paint as the player does it: the page painted through PaintPage into
// the paint's update region, then shown.
class PageWindow : public QWidget {
 public:
  explicit PageWindow(CPageManager& document) : m_document(document) {}
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    BitmapPtr surface = Bitmap::Create(width(), height(), Bitmap::Format::TrueColor);
    Dc dc(surface);
    dc.SetDeviceClip(Region(event->region()));
    PagePaintInputs inputs;
    inputs.clientRect = {0, 0, width(), height()};
    inputs.clientSize = {width(), height()};
    PaintPage(dc, m_document, inputs);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, surface->Image());
    ++paints;
  }

 private:
  CPageManager& m_document;
};

int Run() {
  auto document = test::ReadTestDocument(test::GrabScene());
  const QImage expected = test::RenderPage(*document, test::kSceneWidth, test::kSceneHeight);

  PageWindow window(*document);
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.setFixedSize(test::kSceneWidth, test::kSceneHeight);
  window.move(0, 0);
  window.show();
  QElapsedTimer clock;
  clock.start();
  while ((window.paints == 0 || !window.windowHandle()->isExposed()) && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  // Let the server take the last drawing.
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  if (window.paints == 0) {
    std::fprintf(stderr, "the window was never painted\n");
    return 2;
  }
  const QImage grabbed =
      window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  if (grabbed.size() != expected.size()) {
    std::fprintf(stderr, "grab is %dx%d, expected %dx%d\n", grabbed.width(), grabbed.height(),
                 expected.width(), expected.height());
    return 3;
  }
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      differing += (grabbed.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
  if (differing != 0) {
    std::fprintf(stderr, "%d pixels differ between the screen and the off-screen page\n", differing);
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return kov::Run();
}
