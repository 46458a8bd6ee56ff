// Draws a fixed scene of shapes, text in several fonts and frame controls with the
// platform plugin the environment names, and writes the pixels to a file (raw 0xAARRGGBB
// words, or PNG when the name ends in ".png"). The parity test compares the output of two
// plugins.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "platform/qt/dc.h"

namespace {

using namespace kov;

void DrawScene(Dc& dc) {
  dc.FillSolidRect(Rect{0, 0, 320, 200}, 0xFFFFFF);
  dc.SelectPen(SolidPen(0x0000FF));
  dc.SelectBrush(SolidBrush(0x00FF00));
  dc.Ellipse(4, 4, 40, 30);
  dc.Rectangle(44, 4, 80, 30);
  const Point star[] = {{100, 4}, {112, 40}, {84, 16}, {116, 16}, {88, 40}};
  dc.Polygon(star, 5);
  dc.MoveTo(120, 4);
  dc.LineTo(160, 38);
  dc.DrawFrameControl(Rect{170, 4, 230, 28}, DFC_BUTTON, DFCS_BUTTONPUSH);
  dc.DrawFrameControl(Rect{234, 4, 249, 19}, DFC_SCROLL, DFCS_SCROLLDOWN);
  dc.DrawFrameControl(Rect{252, 4, 267, 19}, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED | DFCS_FLAT);

  const struct {
    const char* face;
    int height;
    int weight;
    uint8_t italic;
    int escapement;
  } fonts[] = {
      {"Arial", -13, 400, 0, 0},        {"Times New Roman", 18, 700, 0, 0}, {"Courier New", -12, 400, 1, 0},
      {"MS Sans Serif", 10, 400, 0, 0}, {"Arial", -16, 400, 0, 300},
  };
  int y = 48;
  for (const auto& f : fonts) {
    LOGFONT lf;
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic;
    lf.lfEscapement = f.escapement;
    lf.SetFaceName(f.face);
    dc.SelectFont(Font(lf));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0x800000);
    dc.TextOut(6, y, "The quick brown fox jumps over 13 lazy dogs.");
    y += 24;
  }
  Rect box{180, 60, 310, 190};
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(0xE0FFFF);
  dc.DrawText("Word-broken text that is centred in its box.", box, DT_WORDBREAK | DT_CENTER);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dc_scene_dump OUTPUT\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  Dc dc(Bitmap::Create(320, 200, Bitmap::Format::TrueColor));
  DrawScene(dc);
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (out.endsWith(".png")) return dc.SurfaceImage().save(out) ? 0 : 1;
  QFile file(out);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  const QImage& image = dc.SurfaceImage();
  for (int row = 0; row < image.height(); ++row) {
    file.write(reinterpret_cast<const char*>(image.constScanLine(row)), image.width() * 4);
  }
  return 0;
}
