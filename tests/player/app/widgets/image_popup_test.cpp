// The image pop-up window: which endings load, what a failed load says and keeps, the
// drawn size and the window's place on the screen, and what hides it.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/dc.h"
#include "player/app/image_popup_dlg.h"
#include "tests/platform/qt/dc_test_util.h"
#include "writers/bmp_file_writer.h"
#include "writers/jpeg_file_writer.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

// These tests write small BMP and JPEG files to a temporary folder, load them into the pop-up
// window, and check its pixels, its error boxes, its painting and its place. The fixture makes the
// window without a parent and gives it a pretended screen of 1024 × 768, so results do not depend
// on the real display. Error boxes go to a recording service, whose texts are compared whole. The
// two geometry tests call the free functions PopupDrawnSize and PopupPlacement directly, without a
// window. Pictures are tightly packed RGB, three bytes a pixel, in one flat colour, so a single
// byte or pixel tells which picture is there.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
  return rgb;
}

class ImagePopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_popup = std::make_unique<CImagePopupDlg>(m_dialogs);
    m_popup->SetScreenSize([] { return Size{1024, 768}; });
    ASSERT_TRUE(m_popup->Create(nullptr));
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a caller loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The bytes are a JPEG whatever ending the name has, which lets a row pair good contents with a
  // refused ending. JPEG is lossy, so the tests compare the size of these pictures and not their
  // colour.
  std::string Jpeg(const std::string& name, int w, int h) {
    JpegFileSpec spec;
    spec.width = w;
    spec.height = h;
    spec.samples = Solid(w, h, 200, 30, 40);
    return Write(name, WriteJpegFile(spec));
  }
  // Green and blue stay 0, so the red value alone identifies the picture.
  std::string Bmp(const std::string& name, int w, int h, uint8_t red) {
    BmpFileSpec spec;
    spec.width = w;
    spec.height = h;
    spec.pixels = PackBmpRows24(Solid(w, h, red, 0, 0), w, h, false);
    return Write(name, WriteBmpFile(spec));
  }

  QTemporaryDir m_dir;
  RecordingDialogService m_dialogs;
  // Declared last and so destroyed first, while the dialog service it was built with still exists.
  std::unique_ptr<CImagePopupDlg> m_popup;
};

// The file's contents are valid in every row, so the ending of the name alone decides: "d.jpeg" is
// refused though it holds a JPEG, and "jpg" because it has no dot.
TEST_F(ImagePopupTest, EndingsThatLoadAndThoseThatDoNot) {
  const struct {
    std::string name;
    bool jpeg;
    bool loads;
  } rows[] = {
      {"a.jpg", true, true},  {"b.JPG", true, true},  {"c.Jpg", true, true},   {"d.jpeg", true, false},
      {"e.bmp", false, true}, {"f.BMP", false, true}, {"g.png", false, false}, {"jpg", true, false},
  };
  // A picture to keep: every failure leaves it.
  ASSERT_TRUE(m_popup->LoadImage(Bmp("keep.bmp", 3, 2, 9)));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m_dialogs.Clear();
    const std::string path = row.jpeg ? Jpeg(row.name, 4, 3) : Bmp(row.name, 5, 2, 100);
    // A copy taken before the load, to compare byte for byte after a failure.
    const std::vector<uint8_t> before = m_popup->Pixels();
    EXPECT_EQ(m_popup->LoadImage(path), row.loads);
    if (row.loads) {
      EXPECT_TRUE(m_dialogs.boxes.empty());
      // Widths 4 and 5 both differ from the kept picture's 3, so a load that changed nothing would
      // show here.
      EXPECT_EQ(m_popup->ImageWidth(), row.jpeg ? 4u : 5u);
      // No row padding is kept: the 5 × 2 bitmap gives 30 bytes, though its 15-byte rows take 16
      // in the file.
      EXPECT_EQ(m_popup->Pixels().size(), m_popup->ImageWidth() * m_popup->ImageHeight() * 3);
      // Reloaded for the next row's check.
      ASSERT_TRUE(m_popup->LoadImage(Bmp("keep.bmp", 3, 2, 9)));
    } else {
      EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"Cannot open image " + path});
      EXPECT_EQ(m_popup->Pixels(), before);
      EXPECT_EQ(m_popup->ImageWidth(), 3u);
    }
  }
  // A missing file, and a file that is no picture.
  m_dialogs.Clear();
  const std::string missing = m_dir.filePath("missing.jpg").toStdString();
  // The ending and the "BM" mark are right but the file stops after five bytes, so this load fails
  // on the contents and not on the name.
  const std::string broken = Write("broken.bmp", {'B', 'M', 1, 2, 3});
  EXPECT_FALSE(m_popup->LoadImage(missing));
  EXPECT_FALSE(m_popup->LoadImage(broken));
  // One box for each failure, in the order of the calls.
  EXPECT_EQ(m_dialogs.Texts(),
            (std::vector<std::string>{"Cannot open image " + missing, "Cannot open image " + broken}));
  EXPECT_EQ(m_popup->ImageWidth(), 3u);
  // The first byte is red, so the buffer runs red, green, blue; with blue first it would be 0.
  EXPECT_EQ(m_popup->Pixels()[0], 9);
}

// A picture larger than the screen shrinks by one factor for both sides, set by the side that
// exceeds most: 3000 × 1000 becomes 1024 wide and 1000 · 1024 / 3000 = 341 high. A smaller one is
// not enlarged.
TEST(ImagePopupGeometry, DrawnSizeFitsTheScreen) {
  const struct {
    uint32_t w, h;
    Size want;
  } rows[] = {
      {3000, 1000, {1024, 341}}, {500, 2000, {192, 768}},  {800, 600, {800, 600}},
      {4000, 3000, {1024, 768}}, {1024, 768, {1024, 768}}, {2048, 1000, {1024, 500}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
    EXPECT_EQ(PopupDrawnSize(row.w, row.h, {1024, 768}), row.want);
  }
}

// The window is the picture plus the frame's 8 and 30 pixels: at (100, 50), 400 × 300 ends at 508
// and 380. What passes the right or bottom edge moves back, then a negative left or top becomes 0.
TEST(ImagePopupGeometry, PlacementKeepsTheWindowOnTheScreen) {
  const Size screen{1024, 768}, frame{8, 30};
  const struct {
    Point at;
    uint32_t w, h;
    Rect want;
  } rows[] = {
      {{100, 50}, 400, 300, {100, 50, 508, 380}},
      // Over the right edge: moved left so that its frame ends at the edge.
      {{800, 50}, 400, 300, {1024 - 400 - 8, 50, 1024, 380}},
      {{100, 600}, 400, 300, {100, 768 - 300 - 30, 508, 768}},
      // Wider than the screen: never left of 0, never wider than the screen.
      {{300, 10}, 3000, 1000, {0, 0, 1024, 768}},
      {{-50, -20}, 100, 100, {0, 0, 108, 130}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.at.x << "," << row.at.y << " " << row.w << "x" << row.h);
    EXPECT_EQ(PopupPlacement(row.at, row.w, row.h, screen, frame), row.want);
  }
}

TEST_F(ImagePopupTest, LargePictureIsDrawnScaledAtTheTopLeft) {
  ASSERT_TRUE(m_popup->LoadImage(Bmp("wide.bmp", 3000, 1000, 250)));
  m_popup->PlaceOnScreen();
  EXPECT_EQ(m_popup->frameGeometry().width(), 1024);
  EXPECT_EQ(m_popup->frameGeometry().x(), 0);
  // The surface is larger than the pretended screen, so the ink box below shows the drawn size and
  // not a cut at the surface's edge.
  auto dc = test::MakeDc(1100, 800, 0x00FF00);
  m_popup->Paint(*dc);
  EXPECT_EQ(test::InkBox(*dc, 0x00FF00), (Rect{0, 0, 1024, 341}));
  EXPECT_EQ(test::Px(*dc, 500, 200), MakeRgb(250, 0, 0));
  // Painted again, the same pixels; after another picture, that one.
  auto again = test::MakeDc(1100, 800, 0x00FF00);
  m_popup->Paint(*again);
  EXPECT_EQ(again->SurfaceImage(), dc->SurfaceImage());
  // The same size as the first picture and another red, so a scaled copy kept from the first would
  // show as 250 instead of 10.
  ASSERT_TRUE(m_popup->LoadImage(Bmp("other.bmp", 3000, 1000, 10)));
  m_popup->Paint(*again);
  EXPECT_EQ(test::Px(*again, 500, 200), MakeRgb(10, 0, 0));
  // A small one is drawn as it is.
  ASSERT_TRUE(m_popup->LoadImage(Bmp("small.bmp", 30, 20, 77)));
  auto small = test::MakeDc(100, 100, 0x00FF00);
  m_popup->Paint(*small);
  EXPECT_EQ(test::InkBox(*small, 0x00FF00), (Rect{0, 0, 30, 20}));
}

TEST_F(ImagePopupTest, ClicksKeysAndCloseRequestsHideIt) {
  ASSERT_TRUE(m_popup->LoadImage(Bmp("p.bmp", 40, 30, 5)));
  // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
  auto showAgain = [&] {
    m_popup->PlaceOnScreen();
    m_popup->show();
    ASSERT_TRUE(m_popup->isVisible());
  };
  const QPointF inside(5, 5);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    showAgain();
    // The release is sent without a press before it, so the release alone must hide the window.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, m_popup->mapToGlobal(inside), button,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_popup.get(), &release);
    EXPECT_FALSE(m_popup->isVisible()) << button;
  }
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    showAgain();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_popup.get(), &press);
    EXPECT_FALSE(m_popup->isVisible()) << key;
  }
  showAgain();
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(m_popup.get(), &other);
  EXPECT_TRUE(m_popup->isVisible());
  // QWidget::close() returns false when the close event is ignored, so the window hides itself and
  // keeps its picture for the next showing.
  EXPECT_FALSE(m_popup->close());  // the close request only hides it
  EXPECT_FALSE(m_popup->isVisible());
  EXPECT_EQ(m_popup->ImageWidth(), 40u);
}

TEST_F(ImagePopupTest, ShownAgainWhereItWasUnlessCentred) {
  QWidget parent;
  parent.setGeometry(200, 100, 600, 400);
  m_popup->Create(&parent);
  ASSERT_TRUE(m_popup->LoadImage(Bmp("p.bmp", 100, 80, 5)));
  m_popup->move(50, 60);
  // Placing starts from where the window already is, so the move must come first. The second call,
  // after the larger picture, keeps the corner and changes the size.
  m_popup->PlaceOnScreen();
  m_popup->show();
  m_popup->hide();
  ASSERT_TRUE(m_popup->LoadImage(Bmp("q.bmp", 120, 90, 6)));
  m_popup->PlaceOnScreen();
  m_popup->show();
  EXPECT_EQ(m_popup->frameGeometry().topLeft(), QPoint(50, 60));
  EXPECT_EQ(m_popup->size(), QSize(120, 90));
  m_popup->CenterOverParent();
  EXPECT_EQ(m_popup->frameGeometry().center().x(), parent.frameGeometry().center().x());
  const QRect over = parent.frameGeometry(), frame = m_popup->frameGeometry();
  // Centring uses the outer frames of both windows. With a frame of 120 × 90 the corner would be
  // 200 + (600 - 120) / 2 = 440 and 100 + (400 - 90) / 2 = 255.
  EXPECT_EQ(frame.topLeft(), QPoint(over.x() + (over.width() - frame.width()) / 2,
                                    over.y() + (over.height() - frame.height()) / 2));
  m_popup->hide();
  // The local parent dies at the end of this test, before the fixture's window. A QWidget deletes
  // its children, and m_popup owns this window, so it must not still be a child then.
  m_popup->Create(nullptr);
}

}  // namespace
}  // namespace kov
