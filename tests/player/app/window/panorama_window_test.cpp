// The panorama viewer in the real player on an X server: a JPEG whose every column has a
// colour of its own, shown in the start page's panorama object, dragged with the mouse
// (XTest through xdotool), and its hot-spot band clicked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/jpeg_file_writer.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kPanoramaKind = 18;
constexpr int32_t kScriptKind = 17;
constexpr int32_t kNextPage = 9;
constexpr uint32_t kRedRecord = 0x0000FF;
constexpr uint32_t kBlueRecord = 0xFF0000;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
// A panorama as wide as twelve drag steps of 20 pixels, so that every pan the drag
// reaches is a whole number of steps; taller than the view, which shows its middle rows.
constexpr int kPanoramaWidth = 240;
constexpr int kPanoramaHeight = 140;
const QRect kView(40, 30, 200, 100);
constexpr int kBandStart = 150;
constexpr int kBandWidth = 40;
// JPEG's loss on a smooth ramp stays well inside this.
constexpr int kTolerance = 4;

// Column c is (c, 239 - c, 60): a ramp in red and green, so each column is told apart
// from its neighbours and the colour names its column.
std::vector<uint8_t> ColumnsJpeg() {
  JpegFileSpec spec;
  spec.width = kPanoramaWidth;
  spec.height = kPanoramaHeight;
  for (int y = 0; y < kPanoramaHeight; ++y)
    for (int x = 0; x < kPanoramaWidth; ++x)
      spec.samples.insert(spec.samples.end(),
                          {static_cast<uint8_t>(x), static_cast<uint8_t>(kPanoramaWidth - 1 - x), 60});
  return WriteJpegFile(spec);
}

// The panorama column a screen colour shows, or nothing when it is none of them.
std::optional<int> ColumnOf(QRgb c) {
  const int r = qRed(c);
  const int g = qGreen(c);
  if (std::abs(qBlue(c) - 60) > kTolerance || std::abs(r + g - (kPanoramaWidth - 1)) > 2 * kTolerance)
    return {};
  return (r + (kPanoramaWidth - 1 - g) + 1) / 2;
}

// The pan that makes the view show the grab: the view's column x shows panorama column
// (pan + x) mod W with a field of view of 0. Nothing when some pixel of the view, away
// from the seam where the ramp jumps, shows another column.
std::optional<int> PanShown(const QImage& grab) {
  std::optional<int> pan;
  for (int y = kView.top(); y <= kView.bottom(); y += 9) {
    for (int x = 0; x < kView.width(); ++x) {
      const std::optional<int> column = ColumnOf(grab.pixel(kView.left() + x, y));
      if (!column) {
        if (!pan) continue;  // the seam may come first
        const int expected = (*pan + x) % kPanoramaWidth;
        if (expected < kTolerance || expected >= kPanoramaWidth - kTolerance) continue;
        return {};
      }
      const int p = ((*column - x) % kPanoramaWidth + kPanoramaWidth) % kPanoramaWidth;
      if (!pan) {
        if (*column < kTolerance || *column >= kPanoramaWidth - kTolerance) continue;
        pan = p;
      }
      const int d = std::abs(p - *pan);
      if (std::min(d, kPanoramaWidth - d) > kTolerance) return {};
    }
  }
  return pan;
}

using PanoramaOnScreen = test::ChildPlayerTest;

TEST_F(PanoramaOnScreen, ThePanoramaShowsItsColumnsPansWithADragAndItsBandRunsAScript) {
  if (!test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_TRUE(test::WriteFileBytes(Path("columns.jpg"), ColumnsJpeg()));
  WindowSettingsSpec project = TwoPageProject("Panorama");
  project.document.pages[0].color = kRedRecord;
  project.document.pages[1].color = kBlueRecord;
  ObjectRecordSpec panorama = NamedObject(kPanoramaKind, "Pano", kView.left(), kView.top());
  panorama.right = kView.right() + 1;
  panorama.bottom = kView.bottom() + 1;
  panorama.text = "<SrcDir>\\columns.jpg";
  panorama.hoverTarget = "GoOn";  // the band's script object
  panorama.params[0] = 0;         // field of view: the columns as they are
  panorama.params[1] = 0;         // amplitude: a quarter of the width
  panorama.params[7] = kBandStart;
  panorama.params[8] = kBandWidth;
  ObjectRecordSpec goOn = NamedObject(kScriptKind, "GoOn", 0, 0);
  ScriptCommandSpec next;
  next.id = kNextPage;
  ScriptSpec script;
  script.commands = {next};
  goOn.scripts[1] = ScriptBytes(script);
  goOn.hidden = goOn.hiddenAtEntry = 1;
  project.document.pages[0].objects = {panorama, goOn};
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project)));
  test::XClient x;
  const xcb_window_t window = WaitForWindow(x, "Panorama");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();

  // The view stands at the object's rectangle over the red page and shows the columns
  // from the first.
  QImage grab;
  std::optional<int> pan;
  EXPECT_TRUE(WaitForGrab(window, [&](const QImage& g) {
    grab = g;
    pan = g.width() > kView.right() + 5 ? PanShown(g) : std::nullopt;
    return (g.pixel(5, 5) & 0xFFFFFF) == kRed && pan.has_value();
  })) << "the columns never showed";
  ASSERT_TRUE(pan.has_value());
  EXPECT_EQ(*pan, 0);
  EXPECT_EQ(grab.pixel(kView.left() - 1, kView.top() + 50) & 0xFFFFFF, kRed);
  EXPECT_EQ(grab.pixel(kView.right() + 1, kView.top() + 50) & 0xFFFFFF, kRed);
  EXPECT_EQ(grab.pixel(kView.left() + 50, kView.bottom() + 1) & 0xFFFFFF, kRed);

  // A drag 20 pixels to the right pans by 20 columns at every tick while it is held.
  const QString id = QString::number(window);
  ASSERT_TRUE(test::XdoTool({"mousemove", "--window", id, QString::number(kView.left() + 20),
                             QString::number(kView.top() + 50), "mousedown", "1", "mousemove_relative", "20",
                             "0", "sleep", "0.3", "mouseup", "1"}));
  std::optional<int> after;
  EXPECT_TRUE(WaitForGrab(window, [&](const QImage& g) {
    after = PanShown(g);
    return after.has_value() && *after != 0;
  })) << "the drag did not pan";
  // Released, it stays (a tick of the timer may still have been on its way at the first
  // grab that showed the pan).
  QThread::msleep(300);
  after = PanShown(Grab(window));
  ASSERT_TRUE(after.has_value());
  EXPECT_NE(*after, 0);
  EXPECT_EQ(*after % 20, 0) << "a pan of " << *after << " columns is no whole number of 20-pixel steps";
  QThread::msleep(300);
  EXPECT_EQ(PanShown(Grab(window)), after) << "the view still pans after the release";

  // A click inside the band (which moved with the pan) runs the script object: the next
  // page, and the view goes with its page.
  int band = kBandStart - *after;
  if (band < -kBandWidth) band += kPanoramaWidth;
  const int inBand = band + kBandWidth / 2;
  ASSERT_GT(inBand, 0);
  ASSERT_LT(inBand, kView.width());
  ASSERT_TRUE(test::XdoTool({"mousemove", "--window", id, QString::number(kView.left() + inBand),
                             QString::number(kView.top() + 50), "click", "1"}));
  EXPECT_TRUE(WaitForGrab(window, [&](const QImage& g) {
    return (g.pixel(5, 5) & 0xFFFFFF) == kBlue && (g.pixel(kView.center()) & 0xFFFFFF) == kBlue;
  })) << "the band's script did not change the page";
  ExpectNormalEnd();
}

}  // namespace
}  // namespace kov
