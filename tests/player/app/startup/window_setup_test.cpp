/*
 * Checks what OnInitDialog makes of a project's window settings: size, styles, title, position,
 * shape, cursors, backdrop and first page. The tests change a generated project, open it through
 * the fixture and look at the window and at what the hooks recorded. Settings have to be in the
 * project before Open, and the window is there to look at only after OnInitDialog. Closing is
 * tested both by the close box and by OnOK, which take different paths.
 */
#include <gtest/gtest.h>

#include <QBitmap>
#include <QFile>

#include "platform/qt/dc.h"
#include "player/app/backdrop_wnd.h"
#include "tests/player/app/startup/window_fixture.h"
#include "writers/cur_file_writer.h"
#include "writers/jpeg_file_writer.h"

namespace kov {
namespace {

constexpr int32_t kRectangleKind = 2;

TEST_F(WindowTest, SetUpFollowsTheProjectsWindowSettings) {
  // The title is stored with the single byte E9 for the accented letter, and the window has to
  // show it as the same letter decoded from UTF-8 below.
  WindowSettingsSpec project = TwoPageProject("Caf\xE9 show");
  project.caption = 0;
  project.minimizeBox = 0;
  CPlayerDlg& dlg = Open(project);
  ASSERT_TRUE(dlg.OnInitDialog());
  PlayerWindow* window = dlg.Window();
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(window->size(), QSize(320, 200));
  // Equal minimum and maximum sizes are how a window that cannot be resized is recognised here.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // no sizing frame
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Caf\xC3\xA9 show"));
  EXPECT_EQ(m_app->MainWindow(), &dlg);
  EXPECT_EQ(Variable("CBK_AppFileName"), "kovplayer");
  // The first page entry and its enter script, deferred by 10 ms at start-up.
  EXPECT_EQ(m_hooks.pageEntries, 1);
  EXPECT_EQ(m_hooks.enterScriptDelays, std::vector<int>{10});
  EXPECT_TRUE(dlg.WindowState().timers.IsRunning(600));
}

// Width and height are each held between 1 and 16384: 0 and -5 become 1, and 100000 becomes 16384.
TEST_F(WindowTest, ClientSizeIsClampedAndCaptionStylesFollowTheSettings) {
  struct Case {
    int32_t width, height;
    int32_t caption, resizable, maximizeBox;
    QSize size;
    bool fixed;
  } cases[] = {
      {0, -5, 1, 0, 0, {1, 1}, true},
      {100000, 50, 1, 1, 1, {16384, 50}, false},
      {300, 200, 0, 1, 1, {300, 200}, true},  // resizable needs a caption
  };
  for (const Case& c : cases) {
    WindowSettingsSpec project = TwoPageProject();
    project.clientWidth = c.width;
    project.clientHeight = c.height;
    project.caption = c.caption;
    project.resizable = c.resizable;
    project.maximizeBox = c.maximizeBox;
    CPlayerDlg& dlg = Open(project);
    dlg.OnInitDialog();
    PlayerWindow& window = *dlg.Window();
    EXPECT_EQ(window.size(), c.size) << c.width;
    EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.fixed) << c.width;
    // The maximize button needs a caption as well, so the third case has none although it asks for
    // one.
    EXPECT_EQ(bool(window.windowFlags() & Qt::WindowMaximizeButtonHint), c.caption && c.maximizeBox)
        << c.width;
  }
}

TEST_F(WindowTest, RememberedPositionIsReadAndWrittenBack) {
  WindowSettingsSpec project = TwoPageProject();
  project.rememberPosition = 1;
  project.profileSection = "My Show";
  // The position is kept as text under the project's own section, and OnOK below writes the new
  // one to the same place.
  m_registry.Set("My Show", "X", "30").Set("My Show", "Y", "40");
  CPlayerDlg& dlg = Open(project);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Window()->pos(), QPoint(30, 40));

  dlg.Window()->move(55, 66);
  dlg.OnOK();
  EXPECT_TRUE(dlg.Window()->HasEnded());
  EXPECT_EQ(m_registry.GetProfileInt("My Show", "X", -1), 55);
  EXPECT_EQ(m_registry.GetProfileInt("My Show", "Y", -1), 66);
}

TEST_F(WindowTest, APositionOfZeroIsAppliedOnlyAfterTheWindowIsShown) {
  WindowSettingsSpec project = TwoPageProject();
  project.rememberPosition = 1;
  // This project sets no section of its own, and its position is found under "KOV".
  m_registry.Set("KOV", "X", "0").Set("KOV", "Y", "0");
  CPlayerDlg& dlg = Open(project);
  dlg.OnInitDialog();
  // The move is held back here and cleared once the window has been shown.
  ASSERT_TRUE(dlg.WindowState().pendingPlacement.has_value());
  dlg.Window()->move(200, 200);  // where the window system would put a new window
  dlg.Window()->show();
  RunEvents(20);
  EXPECT_FALSE(dlg.WindowState().pendingPlacement.has_value());
  EXPECT_EQ(dlg.Window()->pos(), QPoint(0, 0));
}

TEST_F(WindowTest, CaptionlessShapedWindowTakesTheDocumentsShape) {
  WindowSettingsSpec project = TwoPageProject();
  project.caption = 0;
  project.shapedWindow = 1;
  // A triangle whose long side runs from (320, 0) to (0, 200). A point is inside when x/320 +
  // y/200 is below 1: (10, 10) gives about 0.08, (300, 190) about 1.89.
  project.document.polygon = {{0, 0}, {320, 0}, {0, 200}};
  CPlayerDlg& dlg = Open(project);
  dlg.OnInitDialog();
  const QRegion mask = dlg.Window()->mask();
  EXPECT_TRUE(mask.contains(QPoint(10, 10)));
  EXPECT_FALSE(mask.contains(QPoint(300, 190)));

  // With a caption the shape is not applied.
  project.caption = 1;
  // Open destroys the first dialog, so dlg must not be used from here on.
  CPlayerDlg& framed = Open(project);
  framed.OnInitDialog();
  EXPECT_TRUE(framed.Window()->mask().isEmpty());
}

TEST_F(WindowTest, CloseBoxRunsCbkExitAndStaysOpenButOkCloses) {
  WindowSettingsSpec project = TwoPageProject();
  project.document.masterLayer.objects.push_back(NamedObject(kRectangleKind, "CBK_EXIT"));
  // Starts hidden so that the check below can see the close box show it.
  project.document.masterLayer.objects.back().hidden = 1;
  CPlayerDlg& dlg = Open(project);
  dlg.OnInitDialog();
  dlg.Window()->show();
  dlg.Window()->close();  // the close box
  EXPECT_FALSE(dlg.Window()->HasEnded());
  EXPECT_EQ(m_hooks.runs, std::vector<std::string>{"CBK_EXIT"});
  EXPECT_EQ(dlg.Document().MasterLayer().FindObject("CBK_EXIT", false)->m_hidden, 0);  // shown
  EXPECT_EQ(m_hooks.stops, 0);

  // OnOK does not go through CBK_EXIT: the count of runs stays at 1, and the scripts are stopped
  // once.
  dlg.OnOK();
  EXPECT_TRUE(dlg.Window()->HasEnded());
  EXPECT_EQ(m_hooks.runs.size(), 1u);
  EXPECT_EQ(m_hooks.stops, 1);
}

TEST_F(WindowTest, CloseWithoutCbkExitEndsTheDialog) {
  WindowSettingsSpec project = TwoPageProject();
  // Only the exact, case-sensitive name counts, and only on the master layer.
  project.document.masterLayer.objects.push_back(NamedObject(kRectangleKind, "cbk_exit"));
  project.document.pages[0].objects.push_back(NamedObject(kRectangleKind, "CBK_EXIT"));
  CPlayerDlg& dlg = Open(project);
  dlg.OnInitDialog();
  dlg.Window()->show();
  dlg.Window()->close();
  EXPECT_TRUE(dlg.Window()->HasEnded());
  EXPECT_TRUE(m_hooks.runs.empty());
  // Ending the dialog also takes it out of the application and stops timer 600, which set-up had
  // started.
  EXPECT_EQ(m_app->MainWindow(), nullptr);
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(600));
}

TEST_F(WindowTest, ADialogEndedDuringItsSetUpIsNotShown) {
  CPlayerDlg& dlg = Open(TwoPageProject());
  dlg.OnInitDialog();
  dlg.OnOK();  // as an exit command of the first enter script would
  // RunModal has to return at once with the result already set; if it waited for the user, the
  // test would hang.
  EXPECT_EQ(dlg.Window()->RunModal(), kDialogOk);
  EXPECT_FALSE(dlg.Window()->isVisible());
}

TEST_F(WindowTest, StartPageFromTheHandOffArgument) {
  CPlayerDlg& dlg = Open(TwoPageProject());
  // Set before OnInitDialog, because the first page is entered during set-up.
  dlg.m_startup.startPage = "second";  // case-insensitive
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.Document().GetCurrentPage()->m_name, "Second");
}

TEST_F(WindowTest, ProjectCursorsComeFromTheEmbeddedFiles) {
  CurImageSpec image;
  image.hotX = 3;
  image.hotY = 4;
  // 32 × 32 opaque blue pixels. The hot spot is what identifies the cursor below.
  image.argb.assign(32 * 32, 0xFF0000FF);
  WindowSettingsSpec project = TwoPageProject();
  project.document.files.push_back(FileRecord(10, "CURSOR_3.CUR", WriteCurFile({image})));
  CPlayerDlg& dlg = Open(project);
  // The store extracts nothing here; the file is where "<Embedded>" names it.
  QDir().mkpath(QString::fromStdString(Path("KOVRANdel")));
  QFile file(QString::fromStdString(Path("KOVRANdel/CURSOR_3.CUR")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::vector<uint8_t> bytes = WriteCurFile({image});
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  // Closed before set-up so that the bytes are on disk when the cursor is read.
  file.close();
  dlg.OnInitDialog();
  // CURSOR_3.CUR becomes cursor 14, and the place before it stays empty.
  ASSERT_NE(dlg.GetCursor(14), nullptr);
  EXPECT_EQ(dlg.GetCursor(14)->hotSpot(), QPoint(3, 4));
  EXPECT_EQ(dlg.GetCursor(13), nullptr);  // the second is not embedded: the default cursor
  EXPECT_NE(dlg.GetCursor(1), nullptr);
}

TEST(Backdrop, TilesFromTheTopLeftAndSurvivesAPictureWithoutSize) {
  CBackdropWnd backdrop(true);
  backdrop.FitToScreen();
  const Size screen = backdrop.ScreenSize();
  ASSERT_GT(screen.cx, 0);
  std::vector<uint8_t> pixels(100 * 100 * 3, 0);
  // The picture's bytes start with red, whereas colours passed to the Dc have red in the lowest
  // byte, so this red reads back as 0x0000FF.
  for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 255;  // red
  backdrop.SetColor(0x00FF00);
  backdrop.SetPictureMode(1);
  backdrop.SetPicture(pixels.data(), 100, 100);

  // Larger than the screen by 300 each way, so that there is room to look beyond the last tile.
  // The blue fill marks what the backdrop leaves untouched.
  const BitmapPtr surface = Bitmap::Create(screen.cx + 300, screen.cy + 300, Bitmap::Format::TrueColor);
  Dc dc(surface);
  dc.FillSolidRect(Rect{0, 0, screen.cx + 300, screen.cy + 300}, 0xFF0000);
  backdrop.DrawBackground(dc);
  // (screen + w + 1) / w columns and rows: the last tile runs past the screen.
  const int columns = (screen.cx + 101) / 100;
  const int rows = (screen.cy + 101) / 100;
  EXPECT_EQ(dc.GetPixel(columns * 100 - 50, rows * 100 - 50), 0x0000FFu);
  EXPECT_EQ(dc.GetPixel(columns * 100 + 5, 5), 0xFF0000u);  // beyond the last column
  EXPECT_EQ(dc.GetPixel(5, rows * 100 + 5), 0xFF0000u);

  // A picture whose size was set to 0 draws the colour only.
  backdrop.SetPicture(nullptr, 0, 0);
  backdrop.DrawBackground(dc);
  // Red tiles covered this point before, so green shows that the colour was painted over them.
  EXPECT_EQ(dc.GetPixel(5, 5), 0x00FF00u);
}

TEST_F(WindowTest, BackdropPictureFromAFile) {
  WindowSettingsSpec project = TwoPageProject();
  CPlayerDlg& dlg = Open(project);
  dlg.OnInitDialog();
  // The result tells whether there is a backdrop, not whether the picture loaded: the missing file
  // below still returns true and reports its error through the dialog service.
  EXPECT_FALSE(dlg.SetBackdropPicture(Path("a.jpg")));  // no backdrop window

  project.backdropOn = 1;
  project.backdropColor = 0x123456;
  CPlayerDlg& withBackdrop = Open(project);
  withBackdrop.OnInitDialog();
  CBackdropWnd* backdrop = withBackdrop.WindowState().backdrop.get();
  ASSERT_NE(backdrop, nullptr);
  // The main window is a child of the backdrop window.
  EXPECT_EQ(withBackdrop.Window()->parentWidget(), backdrop);

  EXPECT_TRUE(withBackdrop.SetBackdropPicture(Path("missing.jpg")));
  EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"Image Load Error"});
  EXPECT_FALSE(backdrop->HasPicture());

  JpegFileSpec jpeg;
  jpeg.width = 8;
  jpeg.height = 8;
  jpeg.samples.assign(8 * 8 * 3, 200);
  const std::vector<uint8_t> bytes = WriteJpegFile(jpeg);
  QFile file(QString::fromStdString(Path("Back.JPG")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  file.close();
  EXPECT_TRUE(withBackdrop.SetBackdropPicture(Path("back.jpg")));  // found whatever its case
  EXPECT_TRUE(backdrop->HasPicture());
  // An empty path takes the picture away again and still returns true.
  EXPECT_TRUE(withBackdrop.SetBackdropPicture(""));
  EXPECT_FALSE(backdrop->HasPicture());
}

}  // namespace
}  // namespace kov
