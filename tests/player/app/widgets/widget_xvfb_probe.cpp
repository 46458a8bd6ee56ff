// The pop-up window and the bubble on a real X server of 1024 × 768 (run by
// widget_window_test.cpp on an Xvfb of its own): the real screen's size and the window's
// real frame, and activation left with the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/system_metrics.h"
#include "player/app/bubble.h"
#include "player/app/image_popup_dlg.h"
#include "writers/bmp_file_writer.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

// Drives a pop-up window and a bubble on a live X server and checks their position, pixels and
// activation as Qt reports them. Window changes come back as X events, so the tests have to pump
// the event loop between an action and its check. WaitFor returns as soon as its condition holds,
// while Settle pumps for its whole time so that late move and frame events are in before geometry
// is read. The pop-up tests share a fixture that writes one-colour bitmaps to a temporary folder
// and shows them; the bubble test builds its own windows.
void Settle(int ms = 200) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The condition is asked once more after the loop, so one that turns true in the last round of
// events still counts.
template <typename F>
bool WaitFor(F done, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class XvfbPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The positions expected below are worked out for this size, so another screen stops the test
    // here.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    m_main.setGeometry(100, 100, 400, 300);
    m_main.show();
    ASSERT_TRUE(WaitFor([&] { return m_main.isVisible(); }));
    m_popup = std::make_unique<CImagePopupDlg>(m_dialogs);
    ASSERT_TRUE(m_popup->Create(&m_main));
  }

  std::string Bmp(const std::string& name, int w, int h, uint8_t red) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    // The buffer starts at zero and only the first byte of each pixel is set, which gives
    // qRgb(red, 0, 0) on the screen.
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = red;
    BmpFileSpec spec;
    spec.width = w;
    spec.height = h;
    spec.pixels = PackBmpRows24(rgb, w, h, false);
    const std::vector<uint8_t> bytes = WriteBmpFile(spec);
    const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed on.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // ViewImage's order: load, place, centre when asked, show.
  bool View(const std::string& path, bool centre = false) {
    if (!m_popup->LoadImage(path)) return false;
    m_popup->PlaceOnScreen();
    // Centring has to follow PlaceOnScreen, since it replaces the position chosen there.
    if (centre) m_popup->CenterOverParent();
    m_popup->update();
    m_popup->show();
    return WaitFor([&] { return m_popup->isVisible(); });
  }

  QTemporaryDir m_dir;
  QWidget m_main;
  RecordingDialogService m_dialogs;
  // Declared last and so destroyed first, while the parent window and the dialog service it was
  // given still exist.
  std::unique_ptr<CImagePopupDlg> m_popup;
};

TEST_F(XvfbPopupTest, WidePictureIsScaledToTheScreen) {
  ASSERT_TRUE(View(Bmp("wide.bmp", 3000, 1000, 240)));
  Settle();
  EXPECT_EQ(m_popup->frameGeometry().width(), 1024);
  EXPECT_EQ(m_popup->frameGeometry().x(), 0);
  const QImage shown = m_popup->grab().toImage();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(shown.pixel(500, 200), qRgb(240, 0, 0));
  // At a width of 1024 the height is 1000 * 1024 / 3000 = 341.3, so the picture's last row is 340.
  EXPECT_EQ(shown.pixel(m_popup->width() - 1, 340), qRgb(240, 0, 0));
  if (shown.height() > 341) {
    // COLORREF keeps red in its low byte and QRgb in a higher one, so the colour is rebuilt part
    // by part.
    EXPECT_EQ(shown.pixel(500, 341), qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
  }
}

TEST_F(XvfbPopupTest, KeptOnTheScreenAndShownAgainWhereItWas) {
  m_popup->move(900, 100);
  ASSERT_TRUE(View(Bmp("p.bmp", 300, 200, 10)));
  Settle();
  const int frameWidth = m_popup->frameGeometry().width() - m_popup->width();
  // At 900 the picture would end at 1200; without a frame it has to move left to 1024 - 300 = 724.
  EXPECT_EQ(m_popup->frameGeometry().x(), 1024 - 300 - frameWidth);
  EXPECT_EQ(m_popup->frameGeometry().right() + 1, 1024);
  const QPoint placed = m_popup->frameGeometry().topLeft();

  // A release of either button hides it; the next picture shows where it was.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), m_popup->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers before it returns, so the check needs no wait.
  QCoreApplication::sendEvent(m_popup.get(), &release);
  EXPECT_FALSE(m_popup->isVisible());
  ASSERT_TRUE(View(Bmp("q.bmp", 120, 90, 20)));
  Settle();
  EXPECT_EQ(m_popup->frameGeometry().topLeft(), placed);
  // "CENTER" puts it over the main window instead.
  m_popup->hide();
  ASSERT_TRUE(View(Bmp("r.bmp", 120, 90, 30), true));
  Settle();
  // QRect::center() rounds to whole pixels, hence the tolerance of one.
  EXPECT_LE(std::abs(m_popup->frameGeometry().center().x() - m_main.frameGeometry().center().x()), 1);
  EXPECT_LE(std::abs(m_popup->frameGeometry().center().y() - m_main.frameGeometry().center().y()), 1);
}

TEST(XvfbBubble, ShowsWithoutTakingActivation) {
  QWidget main;
  main.setGeometry(100, 100, 400, 300);
  main.show();
  main.activateWindow();
  const bool active = WaitFor([&] { return main.isActiveWindow(); });
  CBubble bubble;
  bubble.SetPointSize(10);
  ASSERT_TRUE(bubble.Create(&main));
  bubble.StartHover(50, 60, "Tip");
  ASSERT_TRUE(WaitFor([&] { return bubble.isVisible(); }));
  // Gives a late change of activation time to arrive; checked at once, the lines below could pass
  // too early.
  Settle(300);
  const QPoint anchor = main.mapToGlobal(QPoint(50, 60));
  // With no frame around the main window the anchor is (150, 160) and the bubble sits at (150,
  // 180).
  EXPECT_EQ(bubble.pos(), QPoint(anchor.x(), anchor.y() + 20));
  EXPECT_FALSE(bubble.isActiveWindow());
  // Without a window manager the main window may never have been activated; when it was,
  // it still is.
  if (active) {
    EXPECT_TRUE(main.isActiveWindow());
  }
  EXPECT_NE(QApplication::focusWidget(), &bubble);
}

}  // namespace
}  // namespace kov
