// The frame widget's drawing under a shaped window, rectangle by rectangle, against one
// QPainter::drawImage clipped to the same region: the pixels must not differ.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <ostream>

#include "media/video/video_frame_widget.h"

namespace kov {
namespace {

// A picture whose every pixel differs from its neighbours, so a shifted or rescaled
// mapping shows.
QImage Pattern(int width, int height, QImage::Format format) {
  // The pixels are set unpremultiplied in ARGB32, and convertToFormat does any premultiplying.
  // Pixel (1, 0) gets red 37, green 5 and blue 7; its alpha is 3 for the premultiplied format and
  // 255 for the others.
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y,
                     qRgba((x * 37 + y * 11) & 0xff, (x * 5 + y * 53) & 0xff, (x ^ y) * 7 & 0xff,
                           format == QImage::Format_ARGB32_Premultiplied ? (x * 3 + y) & 0xff : 0xff));
  return image.convertToFormat(format);
}

// Bars 3 wide with gaps of 3, so the region cannot merge them. Comb(33) has 33 rectangles, the
// last at x 192 to 194, still inside the 200 wide device.
QRegion Comb(int teeth) {
  QRegion region;
  for (int i = 0; i < teeth; ++i) region += QRect(i * 6, 0, 3, 90);
  return region;
}

// The name ends up in the test's name, so it must be unique and hold only letters and digits.
struct DrawCase {
  const char* name;
  QSize picture;
  QRect target;
  QRegion region;
  QImage::Format format;
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.name;
}

class VideoFrameDrawTest : public testing::TestWithParam<DrawCase> {};

TEST_P(VideoFrameDrawTest, PaintsWhatOneClippedDrawPaints) {
  const DrawCase& c = GetParam();
  const QImage picture = Pattern(c.picture.width(), c.picture.height(), c.format);
  // Both ways get the same clip and a blue ground, so a pixel left out or painted too much shows.
  // The painter ends before the image it draws on is returned.
  auto draw = [&](bool perRect) {
    QImage device(200, 120, QImage::Format_RGB32);
    device.fill(Qt::blue);
    QPainter painter(&device);
    painter.setClipRegion(c.region);
    if (perRect)
      DrawVideoFrame(painter, c.target, picture, c.region);
    else
      painter.drawImage(c.target, picture);
    painter.end();
    return device;
  };
  const QImage plain = draw(false);
  const QImage fast = draw(true);
  ASSERT_EQ(fast.size(), plain.size());
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x)
      ASSERT_EQ(fast.pixel(x, y), plain.pixel(x, y)) << "at " << x << "," << y;
}

// The hole covers x 40 to 79 and y 30 to 59, which leaves four rectangles: above, left, right and
// below.
const QRegion kHoled = QRegion(0, 0, 160, 120) - QRegion(40, 30, 40, 30);

// The sizes decide how hard the mapping is. Scaling 64 to 160 is 2.5 times, so the hole's left
// edge at 40 falls on source column 16 exactly; from 333 down to 160 it falls at 83.25, between
// two columns. The translucent picture would show a pixel blended twice.
INSTANTIATE_TEST_SUITE_P(
    Shapes, VideoFrameDrawTest,
    testing::Values(
        DrawCase{"HoleNativeSize", {160, 120}, {0, 0, 160, 120}, kHoled, QImage::Format_RGB32},
        DrawCase{"HoleScaledUp", {64, 48}, {0, 0, 160, 120}, kHoled, QImage::Format_RGB32},
        DrawCase{"HoleScaledDown", {333, 211}, {0, 0, 160, 120}, kHoled, QImage::Format_RGB32},
        DrawCase{"HoleOffsetTarget", {160, 120}, {13, 7, 150, 100}, kHoled, QImage::Format_RGB32},
        DrawCase{"HoleTranslucent", {97, 61}, {0, 0, 160, 120}, kHoled, QImage::Format_ARGB32_Premultiplied},
        DrawCase{"HolePacked", {97, 61}, {0, 0, 160, 120}, kHoled, QImage::Format_RGB888},
        DrawCase{"Disjoint",
                 {80, 60},
                 {0, 0, 200, 120},
                 QRegion(0, 0, 50, 50) + QRegion(120, 60, 70, 50),
                 QImage::Format_RGB32},
        DrawCase{"RegionPastTarget",
                 {80, 60},
                 {20, 20, 100, 80},
                 QRegion(0, 0, 200, 120) - QRegion(60, 0, 5, 120),
                 QImage::Format_RGB32},
        DrawCase{"OneRect", {80, 60}, {0, 0, 160, 120}, QRegion(10, 10, 100, 50), QImage::Format_RGB32},
        DrawCase{"ManyRects", {70, 45}, {0, 0, 200, 90}, Comb(33), QImage::Format_RGB32},
        DrawCase{"EmptyRegion", {80, 60}, {0, 0, 160, 120}, QRegion(), QImage::Format_RGB32}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kov
