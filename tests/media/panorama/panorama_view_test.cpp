// The panorama view on the offscreen platform: loading through the dialog fake, the frame
// and the band on the widget, the drag with its ticks and cursors, the hot spot, and the
// view let go of by a script it ran.
#include "media/panorama/panorama_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "media/panorama/panorama_view_factory.h"
#include "tests/support/recording_dialog_service.h"
#include "writers/jpeg_file_writer.h"

namespace kov {
namespace {

// The panorama of the tests: 64 × 64, four 16-column blocks of their own colour (blocks
// of a JPEG's block size come back within a few levels).
constexpr int kW = 64;
constexpr int kH = 64;
constexpr std::array<QRgb, 4> kBlockColours = {qRgb(220, 40, 40), qRgb(40, 200, 60), qRgb(50, 60, 230),
                                               qRgb(230, 210, 50)};

// Blocks side by side, or (`stripes`) one above the other.
std::vector<uint8_t> BlockJpeg(bool stripes = false) {
  JpegFileSpec spec;
  spec.width = kW;
  spec.height = kH;
  spec.quality = 100;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const QRgb c = kBlockColours[static_cast<size_t>((stripes ? y : x) / 16)];
      spec.samples.push_back(static_cast<uint8_t>(qRed(c)));
      spec.samples.push_back(static_cast<uint8_t>(qGreen(c)));
      spec.samples.push_back(static_cast<uint8_t>(qBlue(c)));
    }
  return WriteJpegFile(spec);
}

bool Near(QRgb a, QRgb b, int tolerance = 12) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

bool SameCursor(const QCursor& a, const QCursor& b) {
  if (a.shape() != b.shape()) return false;
  if (a.shape() != Qt::BitmapCursor) return true;
  return a.hotSpot() == b.hotSpot() && a.pixmap().toImage() == b.pixmap().toImage();
}

class PanoramaViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_jpeg = WriteFile("PANO.JPG", BlockJpeg());
    m_parent.resize(200, 100);
    m_view = new CPanoramaView(m_dialogs, [this](std::string_view name) {
      m_scripts.emplace_back(name);
      if (m_onScript) m_onScript();
    });
  }
  void TearDown() override { delete m_view.data(); }

  std::string WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path.toStdString();
  }

  // A 32 × 48 view at (10, 20) of the block panorama, the identity warp (field of view 0).
  void LoadBlocks(std::string_view hotSpot = {}, int bandStart = 0, int bandWidth = 0) {
    m_view->SetHotSpot(hotSpot, bandStart, bandWidth);
    ASSERT_TRUE(m_view->Create(Rect{10, 20, 42, 68}, &m_parent));
    m_view->LoadImage(m_jpeg, 0, 0, 0);
    ASSERT_TRUE(m_dialogs.boxes.empty());
  }

  void ShowParent() {
    m_parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
  }

  QImage Grab() { return m_view->grab().toImage(); }

  QTemporaryDir m_dir;
  std::string m_jpeg;
  RecordingDialogService m_dialogs;
  QWidget m_parent;
  QPointer<CPanoramaView> m_view;
  std::vector<std::string> m_scripts;
  std::function<void()> m_onScript;
};

TEST_F(PanoramaViewTest, CreateMakesAHiddenChildNamedVr) {
  ASSERT_TRUE(m_view->Create(Rect{10, 20, 110, 70}, &m_parent));
  EXPECT_EQ(m_view->parentWidget(), &m_parent);
  EXPECT_EQ(m_view->objectName(), "vr");
  EXPECT_EQ(m_view->geometry(), QRect(10, 20, 100, 50));
  EXPECT_TRUE(m_view->isHidden());
  EXPECT_TRUE(m_view->testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_EQ(m_view->ViewWidth(), 100);
  EXPECT_EQ(m_view->ViewHeight(), 50);
}

TEST_F(PanoramaViewTest, CreateRefusesSizesNoViewMayHave) {
  for (const Rect& r : {Rect{0, 0, 0, 10}, Rect{5, 5, 4, 20}, Rect{0, 0, 10, -1}, Rect{0, 0, 40000, 10},
                        Rect{0, 0, 10000, 10000}}) {
    EXPECT_FALSE(m_view->Create(r, &m_parent)) << r.right << "," << r.bottom;
  }
  m_view->LoadImage(m_jpeg, 0, 0, 0);
  EXPECT_TRUE(m_view->isHidden());
  EXPECT_TRUE(m_dialogs.boxes.empty()) << "nothing is loaded into a view that was not made";
  EXPECT_TRUE(m_view->Warp().rowTable.empty());
}

TEST_F(PanoramaViewTest, LoadImageRefusals) {
  const std::string jpeg = WriteFile("PANO.jpeg", BlockJpeg());
  const std::string broken = WriteFile("BROKEN.JPG", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
  ASSERT_TRUE(m_view->Create(Rect{0, 0, 32, 16}, &m_parent));
  for (const std::string& path : {jpeg, broken, m_dir.filePath("MISSING.JPG").toStdString()}) {
    m_dialogs.Clear();
    m_view->LoadImage(path, 60, 0, 0);
    ASSERT_EQ(m_dialogs.Texts(), std::vector<std::string>{"Cannot open image " + path});
    EXPECT_EQ(m_dialogs.boxes[0].caption, kApplicationTitle);
  }
  EXPECT_TRUE(m_view->isHidden());
  EXPECT_TRUE(m_view->Warp().rowTable.empty());
}

TEST_F(PanoramaViewTest, LoadImageShowsTheViewAndSetsItsFields) {
  ASSERT_TRUE(m_view->Create(Rect{0, 0, 40, 12}, &m_parent));
  // The extension is compared without regard to case.
  const std::string lower = WriteFile("pano.jpg", BlockJpeg());
  m_view->LoadImage(lower, 60, 0, 7);
  EXPECT_TRUE(m_dialogs.boxes.empty());
  EXPECT_FALSE(m_view->isHidden());
  EXPECT_EQ(m_view->PanoramaWidth(), kW);
  EXPECT_EQ(m_view->PanoramaHeight(), kH);
  EXPECT_EQ(m_view->ColumnAmplitude(), 10) << "amplitude 0 is a quarter of the view's width";
  EXPECT_EQ(m_view->RowAmplitude(), 3);
  EXPECT_EQ(m_view->Warp().columnTable.size(), 40u);
  EXPECT_EQ(m_view->Warp().rowTable.size(), 40u * 12u);

  m_view->LoadImage(m_jpeg, 60, 25, 0);
  EXPECT_EQ(m_view->ColumnAmplitude(), 25);
}

TEST_F(PanoramaViewTest, PanXWrapsAcrossTheSeamOnTheWidget) {
  LoadBlocks();
  QImage image = Grab();
  ASSERT_EQ(image.size(), QSize(32, 48));
  EXPECT_TRUE(Near(image.pixel(4, 8), kBlockColours[0]));
  EXPECT_TRUE(Near(image.pixel(28, 8), kBlockColours[1]));

  // One tick of a drag 48 pixels to the right: pan x 48, so view columns 0 to 15 show the
  // last block and 16 to 31 the first, across the seam.
  m_view->OnLButtonDown(0, 8);
  m_view->OnMouseMove(48, 8);
  m_view->OnTimer();
  m_view->OnLButtonUp();
  ASSERT_EQ(m_view->PanX(), 48);
  image = Grab();
  EXPECT_TRUE(Near(image.pixel(4, 8), kBlockColours[3]));
  EXPECT_TRUE(Near(image.pixel(12, 2), kBlockColours[3]));
  EXPECT_TRUE(Near(image.pixel(20, 8), kBlockColours[0]));
  EXPECT_TRUE(Near(image.pixel(28, 47), kBlockColours[0]));
}

TEST_F(PanoramaViewTest, TheViewShowsTheMiddleRowsTheRightWayUp) {
  // H = 64, h = 32: c0 = 16, so the view shows picture rows 16 to 47, top row on top.
  const std::string stripes = WriteFile("STRIPES.JPG", BlockJpeg(true));
  ASSERT_TRUE(m_view->Create(Rect{0, 0, 32, 32}, &m_parent));
  m_view->LoadImage(stripes, 0, 0, 0);
  const QImage image = Grab();
  EXPECT_TRUE(Near(image.pixel(10, 4), kBlockColours[1]));
  EXPECT_TRUE(Near(image.pixel(10, 28), kBlockColours[2]));
}

TEST_F(PanoramaViewTest, TheBandShowsItsBarsAndThePan) {
  LoadBlocks("~~", 20, 8);
  const QImage image = Grab();
  // s = 20: the first bar covers columns 20 and 21, the second ends at 20 + 8.
  const QRgb startBar = qRgb(0xE6, 0xF0, 0x7D);  // COLORREF 0x7DF0E6
  const QRgb endBar = qRgb(0x82, 0xF0, 0xFF);    // COLORREF 0xFFF082
  for (int y : {20, 30, 47}) {
    EXPECT_TRUE(Near(image.pixel(19, y), kBlockColours[1])) << y;
    EXPECT_EQ(image.pixel(20, y) & 0xFFFFFF, startBar & 0xFFFFFF) << y;
    EXPECT_EQ(image.pixel(21, y) & 0xFFFFFF, startBar & 0xFFFFFF) << y;
    EXPECT_TRUE(Near(image.pixel(23, y), kBlockColours[1])) << y;
    EXPECT_EQ(image.pixel(26, y) & 0xFFFFFF, endBar & 0xFFFFFF) << y;
    EXPECT_EQ(image.pixel(27, y) & 0xFFFFFF, endBar & 0xFFFFFF) << y;
    EXPECT_TRUE(Near(image.pixel(28, y), kBlockColours[1])) << y;
  }
  // "<- 0" in black at the top-left corner.
  auto blackPixels = [](const QImage& im) {
    int black = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) black += (im.pixel(x, y) & 0xFFFFFF) == 0;
    return black;
  };
  EXPECT_GT(blackPixels(image), 3);

  // Without "~~" the same band draws nothing.
  m_view->SetHotSpot("Door", 20, 8);
  const QImage plain = Grab();
  EXPECT_TRUE(Near(plain.pixel(20, 30), kBlockColours[1]));
  EXPECT_EQ(blackPixels(plain), 0);
}

TEST_F(PanoramaViewTest, TheBandFollowsThePanAndWraps) {
  LoadBlocks("~~", 14, 8);
  // Pan x 60: s = 14 - 60 = -46 is below -8, so s = -46 + 64 = 18.
  m_view->OnLButtonDown(0, 8);
  m_view->OnMouseMove(60, 8);
  m_view->OnTimer();
  m_view->OnLButtonUp();
  const QImage image = Grab();
  EXPECT_EQ(image.pixel(18, 30) & 0xFFFFFF, qRgb(0xE6, 0xF0, 0x7D) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(25, 30) & 0xFFFFFF, qRgb(0x82, 0xF0, 0xFF) & 0xFFFFFF);
}

TEST_F(PanoramaViewTest, DragMovesPanXBySpeedEveryTickAndWrapsAtW) {
  LoadBlocks();
  ShowParent();
  QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_TRUE(m_view->Dragging());
  EXPECT_TRUE(m_view->TimerActive());
  QTest::mouseMove(m_view, QPoint(25, 8));
  // Ticks by hand, for exact steps: 20 columns each, and 64 starts again at 0.
  const int expected[] = {20, 40, 60, 0, 20};
  for (int panX : expected) {
    m_view->OnTimer();
    EXPECT_EQ(m_view->PanX(), panX);
  }
  // Dragging left: a negative pan x becomes W - 1.
  QTest::mouseMove(m_view, QPoint(-15, 8));
  m_view->OnTimer();
  EXPECT_EQ(m_view->PanX(), 0);
  m_view->OnTimer();
  EXPECT_EQ(m_view->PanX(), kW - 1);
  // The view's own 50 ms timer moves it too.
  QTest::mouseMove(m_view, QPoint(6, 8));
  const int before = m_view->PanX();
  QTRY_VERIFY_WITH_TIMEOUT(m_view->PanX() != before, 5000);
  QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_FALSE(m_view->Dragging());
  EXPECT_FALSE(m_view->TimerActive());
}

TEST_F(PanoramaViewTest, PanYStaysWithinTheVerticalLimitsSize) {
  // A panorama as tall as the view: the limit (the first row's middle entry) is negative
  // at 60 degrees, and pan y still moves within -|L| to |L|.
  m_view->SetHotSpot({}, 0, 0);
  ASSERT_TRUE(m_view->Create(Rect{0, 0, 32, kH}, &m_parent));
  m_view->LoadImage(m_jpeg, 60, 0, 0);
  const int limit = std::abs(m_view->Warp().verticalLimit);
  ASSERT_LT(m_view->Warp().verticalLimit, 0);
  m_view->OnLButtonDown(10, 10);
  m_view->OnMouseMove(10, 0);  // 10 up: speed y 10
  for (int n = 0; n < 20; ++n) m_view->OnTimer();
  EXPECT_EQ(m_view->PanY(), limit);
  m_view->OnMouseMove(10, 30);
  for (int n = 0; n < 20; ++n) m_view->OnTimer();
  EXPECT_EQ(m_view->PanY(), -limit);
}

TEST(PanoramaDirectionCursor, Table) {
  struct Case {
    int dx, dy, cursor;
  } cases[] = {
      {0, 0, kPanoramaCursorStill},   {-1, 0, kPanoramaCursorLeft},   {5, 0, kPanoramaCursorRight},
      {-30, 9, kPanoramaCursorLeft},  {30, -9, kPanoramaCursorRight}, {30, -10, kPanoramaCursorUp},
      {-30, 10, kPanoramaCursorDown}, {0, -1, kPanoramaCursorUp},     {0, 3, kPanoramaCursorDown},
      {0, 10, kPanoramaCursorDown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PanoramaDirectionCursor(100, 100 + c.dx, 50, 50 + c.dy), c.cursor) << c.dx << "," << c.dy;
}

TEST_F(PanoramaViewTest, DragSetsTheDirectionCursors) {
  LoadBlocks();
  ShowParent();
  QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(15, 8));
  EXPECT_TRUE(SameCursor(m_view->cursor(), m_view->CursorFor(kPanoramaCursorStill)));
  struct Step {
    QPoint at;
    int cursor;
  } steps[] = {{{20, 8}, kPanoramaCursorRight}, {{2, 14}, kPanoramaCursorLeft},
               {{20, 0}, kPanoramaCursorRight}, {{20, 30}, kPanoramaCursorDown},
               {{15, 8}, kPanoramaCursorStill}, {{15, -5}, kPanoramaCursorUp}};
  for (const Step& s : steps) {
    QTest::mouseMove(m_view, s.at);
    EXPECT_TRUE(SameCursor(m_view->cursor(), m_view->CursorFor(s.cursor))) << s.cursor;
  }
  QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(15, -5));
  EXPECT_EQ(m_view->cursor().shape(), Qt::ArrowCursor) << "released, the window's own cursor";
  // The six cursors are our own pictures, all different.
  const int ids[] = {kPanoramaCursorStill, kPanoramaCursorUp,    kPanoramaCursorDown,
                     kPanoramaCursorLeft,  kPanoramaCursorRight, kPanoramaCursorHotSpot};
  for (int a : ids) {
    EXPECT_EQ(m_view->CursorFor(a).shape(), Qt::BitmapCursor);
    for (int b : ids)
      if (a != b) {
        EXPECT_FALSE(SameCursor(m_view->CursorFor(a), m_view->CursorFor(b))) << a << " " << b;
      }
  }
}

TEST_F(PanoramaViewTest, HoverOverTheBandShowsTheHotSpotCursor) {
  LoadBlocks("Door", 10, 8);
  ShowParent();
  // s = 10: the band is 10 < x < 18.
  struct Step {
    int x;
    bool hot;
  } steps[] = {{11, true}, {10, false}, {17, true}, {18, false}, {3, false}, {14, true}};
  for (const Step& s : steps) {
    QTest::mouseMove(m_view, QPoint(s.x, 8));
    EXPECT_TRUE(SameCursor(m_view->cursor(),
                           m_view->CursorFor(s.hot ? kPanoramaCursorHotSpot : kPanoramaCursorArrow)))
        << s.x;
  }
}

TEST_F(PanoramaViewTest, AClickInTheBandRunsTheScriptOnceAndStartsNoDrag) {
  LoadBlocks("Door", 10, 8);
  ShowParent();
  QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(14, 8));
  EXPECT_EQ(m_scripts, std::vector<std::string>{"Door"});
  EXPECT_FALSE(m_view->Dragging());
  EXPECT_FALSE(m_view->TimerActive());
  EXPECT_EQ(m_view->PanX(), 0);
  // On the band's edge the press drags.
  QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(10, 8));
  EXPECT_TRUE(m_view->Dragging());
  EXPECT_TRUE(m_view->TimerActive());
  QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(10, 8));
  EXPECT_FALSE(m_view->TimerActive());
  EXPECT_EQ(m_scripts.size(), 1u);
}

TEST_F(PanoramaViewTest, WithoutAMainWindowABandClickDrags) {
  CPanoramaView view(m_dialogs, nullptr);
  view.SetHotSpot("Door", 10, 8);
  ASSERT_TRUE(view.Create(Rect{0, 0, 32, 16}, &m_parent));
  view.LoadImage(m_jpeg, 0, 0, 0);
  view.OnLButtonDown(14, 8);
  EXPECT_TRUE(view.Dragging());
  view.OnLButtonUp();
  view.setParent(nullptr);
}

// The document's side: the factory's views, held behind IPanoramaView.
class PanoramaHandleTest : public PanoramaViewTest {
 protected:
  void SetUp() override {
    PanoramaViewTest::SetUp();
    m_factory = std::make_unique<CPanoramaViewFactory>(&m_parent, m_dialogs, [this](std::string_view name) {
      m_scripts.emplace_back(name);
      if (m_onScript) m_onScript();
    });
  }
  std::unique_ptr<CPanoramaViewFactory> m_factory;
};

TEST_F(PanoramaHandleTest, TheFactoryMakesViewsOnTheMainWindow) {
  std::unique_ptr<IPanoramaView> slot = m_factory->MakePanoramaView();
  auto* handle = static_cast<CPanoramaViewHandle*>(slot.get());
  QPointer<CPanoramaView> view = handle->View();
  slot->SetHotSpot("Door", 3, 4);
  ASSERT_TRUE(slot->Create(Rect{5, 6, 37, 22}));
  EXPECT_EQ(view->parentWidget(), &m_parent);
  slot->LoadImage(m_jpeg, 0, 0, 0);
  EXPECT_FALSE(view->isHidden());
  slot->Show(false);
  EXPECT_TRUE(view->isHidden());
  slot->Show(true);
  EXPECT_FALSE(view->isHidden());
  slot.reset();
  ASSERT_TRUE(view) << "freed later, not at once";
  EXPECT_TRUE(view->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(view);
}

TEST_F(PanoramaHandleTest, AHotSpotScriptThatSwitchesPagesEndsThePressSafely) {
  ShowParent();
  std::unique_ptr<IPanoramaView> slot = m_factory->MakePanoramaView();
  QPointer<CPanoramaView> view = static_cast<CPanoramaViewHandle*>(slot.get())->View();
  slot->SetHotSpot("Door", 10, 8);
  ASSERT_TRUE(slot->Create(Rect{0, 0, 32, 16}));
  slot->LoadImage(m_jpeg, 0, 0, 0);

  // Through the real event path: the document lets go inside the press; the press ends
  // and the view goes once the event loop is back.
  m_onScript = [&] { slot.reset(); };
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(14, 8));
  EXPECT_EQ(m_scripts.size(), 1u);
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->TimerActive());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(view);
}

TEST_F(PanoramaHandleTest, AViewFreedInsideItsScriptIsNotTouchedAfter) {
  std::unique_ptr<IPanoramaView> slot = m_factory->MakePanoramaView();
  QPointer<CPanoramaView> view = static_cast<CPanoramaViewHandle*>(slot.get())->View();
  slot->SetHotSpot("Door", 10, 8);
  ASSERT_TRUE(slot->Create(Rect{0, 0, 32, 16}));
  slot->LoadImage(m_jpeg, 0, 0, 0);
  // A script that waits runs the event loop, and the view may then be freed before the
  // script returns; the sanitizer build catches any touch of it afterwards.
  m_onScript = [&] {
    slot.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  view->OnLButtonDown(14, 8);
  EXPECT_FALSE(view);
  EXPECT_EQ(m_scripts.size(), 1u);
}

}  // namespace
}  // namespace kov
