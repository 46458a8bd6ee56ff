// Before any Qt header: the executor fixture uses a name that Qt defines as a macro.
#include "tests/player/app/commands/commands_fixture.h"
// Qt after it.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QWidget>
#include <QWindow>

#include "player/app/commands/command_window.h"
#include "player/app/commands/file_command_set.h"
#include "player/app/commands/installed_fonts.h"
#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

// The file lists stay readable after removal: Paths() records what was installed, not what is
// still loaded.
TEST(InstalledFontsTest, AddsRemembersAndRemovesApplicationFonts) {
  ScratchFolder dir;
  const std::string bad = dir.Write("bad.ttf", "not a font");
  const std::string font = "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf";
  // Counted before anything is installed, as the reference for the check at the end.
  const int before = static_cast<int>(QFontDatabase::families().size());
  {
    // The inner scope ends the life of the font set before the families are counted again.
    CInstalledFonts fonts;
    // A file that is no font and a path that does not exist are both refused, and neither shows up
    // in Paths() below.
    EXPECT_FALSE(fonts.InstallFontFile(bad));
    EXPECT_FALSE(fonts.InstallFontFile(dir.Path() + "/missing.ttf"));
    ASSERT_TRUE(fonts.InstallFontFile(font));
    EXPECT_EQ(fonts.Paths(), std::vector<std::string>{font});
    fonts.RemoveInstalledFonts();
    fonts.RemoveInstalledFonts();  // nothing left to remove
    EXPECT_EQ(fonts.Paths(), std::vector<std::string>{font});
  }
  EXPECT_EQ(static_cast<int>(QFontDatabase::families().size()), before);
}

TEST(CommandWindowTest, SizesMovesAndStaysOnTop) {
  QWidget widget;
  widget.resize(300, 200);
  widget.move(40, 30);
  // Showing the widget creates its native window, which windowHandle() needs further down.
  widget.show();
  bool discarded = false;
  CommandWindow window(&widget, [&] { discarded = true; });
  const Rect client = window.ClientRect();
  EXPECT_EQ(client, (Rect{0, 0, 300, 200}));
  // The outer rectangle includes any frame, and SetWindowSize takes outer sizes. Adding 100 and 50
  // to it must therefore grow the client area from 300x200 to 400x250, whatever the frame
  // measures.
  const Rect outer = window.WindowRect();
  window.SetWindowSize(outer.right - outer.left + 100, outer.bottom - outer.top + 50);
  EXPECT_EQ(widget.size(), QSize(400, 250));
  window.MoveWindow(70, 80);
  EXPECT_EQ(widget.frameGeometry().topLeft(), QPoint(70, 80));
  window.DiscardPendingPlacement();
  EXPECT_TRUE(discarded);
  // Changing the flags of a QWidget through setWindowFlags hides it, so the checks below also hold
  // that the window is still visible and has kept its place at 70, 80.
  window.SetTopmost(true);
  ASSERT_NE(widget.windowHandle(), nullptr);
  EXPECT_TRUE(widget.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(widget.isVisible());
  EXPECT_EQ(widget.frameGeometry().topLeft(), QPoint(70, 80));
  window.SetTopmost(false);
  EXPECT_FALSE(widget.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

TEST(CommandWindowTest, SizesAWindowOfFixedSize) {
  // The main window without a sizing frame: the user cannot size it, a script can.
  QWidget widget;
  // A fixed size means equal minimum and maximum, and Qt would clamp a plain resize to them.
  widget.setFixedSize(320, 200);
  widget.show();
  CommandWindow window(&widget, [] {});
  const Rect outer = window.WindowRect();
  // Again the growth is added to the outer size: 320 + 100 and 200 + 60 give the expected 420x260.
  window.SetWindowSize(outer.right - outer.left + 100, outer.bottom - outer.top + 60);
  EXPECT_EQ(widget.size(), QSize(420, 260));
  // The limits must move along with the size, so the user still cannot size the window afterwards.
  EXPECT_EQ(widget.minimumSize(), widget.maximumSize());
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// Runs the whole registered set against a real widget, to show that the setup's window and the
// clipboard commands are connected.
TEST(FileCommandSetTest, RegistersOverTheMainWindow) {
  QWidget widget;
  widget.show();
  CommandsHost host;
  CScriptExecutor executor(host);
  host.executor = &executor;
  FileCommandSetup setup;
  // The setup holds plain pointers, so the widget and the host must outlive the command set; they
  // are declared before it.
  setup.window = &widget;
  setup.dialogs = &host.dialogs;
  CFileCommandSet commands(std::move(setup));
  commands.Register(executor.Commands());
  CScript script;
  // Parse messages go to this service, apart from the host's dialogs that the commands use.
  RecordingDialogService quiet;
  script.ParseText(
      "SysCommand(\"alwaysontop\",\"\")\nClipboard(\"send\",\"12\")\nClipboard(\"get\",\"back$\")", true,
      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
  EXPECT_EQ(executor.RunScript(script), 1);
  ASSERT_NE(widget.windowHandle(), nullptr);
  EXPECT_TRUE(widget.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  std::string back;
  host.evaluator.GetStringVariable("back$", back);
  // The text sent by the first Clipboard line comes back through the second one into a string
  // variable, as "12" and not as a number.
  EXPECT_EQ(back, "12");
}

}  // namespace
}  // namespace kov
