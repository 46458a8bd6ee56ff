// Scripts run through the executor with the file commands registered over fakes: the
// host of the executor tests with objects only where a test names them, and recording
// fakes for the window, the clipboard, the target objects, printing and fonts.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/base/clipboard_service.h"
#include "player/app/commands/file_commands.h"
#include "script/status_variables.h"
#include "tests/script/script_executor_fixture.h"
#include "tests/support/fake_profile_settings.h"
#include "tests/support/scratch_folder.h"

namespace kov {

class CommandsHost : public FakeScriptHost {
 public:
  // The pointer only says that the name was found. No page object stands behind it, so the fakes
  // that receive one leave their CPageObject parameter unnamed and unread.
  CPageObject* FindObjectByName(std::string_view reference, bool) override {
    return objectNames.count(std::string(reference)) ? Sentinel<CPageObject>(1) : nullptr;
  }
  std::set<std::string> objectNames;
};

// Plays a clipboard that another program may hold: Open fails as long as refusals is above zero,
// using up one each time. Reading or writing the text while it is not open fails the test.
class FakeClipboard : public IClipboardService {
 public:
  bool Open() override {
    // Counted before the refusal check, so opens holds the failed tries as well as the successful
    // one.
    ++opens;
    if (refusals > 0) {
      --refusals;
      return false;
    }
    isOpen = true;
    return true;
  }
  void Close() override { isOpen = false; }
  void SetText(std::string_view t) override {
    EXPECT_TRUE(isOpen);
    text = std::string(t);
  }
  std::optional<std::string> GetText() override {
    EXPECT_TRUE(isOpen);
    return text;
  }
  int refusals = 0;
  int opens = 0;
  bool isOpen = false;
  // No value means that the clipboard holds no text, which differs from holding an empty one.
  std::optional<std::string> text;
};

// Records what is asked of the window without changing its rectangles, so each command in a test
// starts from the same size and position.
class FakeWindow : public ICommandWindow {
 public:
  Rect WindowRect() const override { return outer; }
  Rect ClientRect() const override { return client; }
  void SetWindowSize(int w, int h) override {
    calls.push_back("size " + std::to_string(w) + "," + std::to_string(h));
  }
  void MoveWindow(int x, int y) override {
    calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void CenterWindow() override { calls.push_back("center"); }
  void DiscardPendingPlacement() override { calls.push_back("discard"); }
  void SetTopmost(bool t) override { calls.push_back(t ? "topmost" : "not topmost"); }
  // A 640 x 480 client area in a frame 8 wider and 30 higher.
  Rect outer{100, 50, 748, 560};
  Rect client{0, 0, 640, 480};
  std::vector<std::string> calls;
};

class FakeStatusObjects : public IStatusObjects {
 public:
  bool HasObject(std::string_view name) const override { return names.count(std::string(name)) > 0; }
  void ShowText(std::string_view name, std::string_view text) override {
    // Text for a name that the test has not listed is dropped, so a test must fill names before it
    // looks in shown.
    if (HasObject(name)) shown[std::string(name)] = std::string(text);
  }
  std::set<std::string> names;
  std::map<std::string, std::string> shown;
};

// One text and one rectangle serve whichever object is passed, so a test can't tell two objects
// apart here.
class FakeObjects : public ICommandObjects {
 public:
  std::string ObjectText(CPageObject&) override { return text; }
  void StoreText(CPageObject&, std::string_view t, Rect& dirty) override {
    text = std::string(t);
    // Widens the caller's dirty rectangle instead of replacing it, so an area already marked stays
    // marked.
    UnionRect(dirty, dirty, rect);
  }
  Rect ObjectRect(CPageObject&) override { return rect; }
  LOGFONT ObjectFont(CPageObject&) override {
    LOGFONT f;
    f.SetFaceName("Arial");
    return f;
  }
  std::string text = "first line";
  Rect rect{10, 20, 30, 200};
};

class FakePrinting : public ICommandPrinting {
 public:
  void PrintText(std::string_view text, const std::optional<LOGFONT>& font) override {
    calls.push_back("text " + std::string(text) + (font ? " font " + font->FaceName() : ""));
  }
  void PrintPageImage(int percent, const Rect& r) override {
    calls.push_back("page " + std::to_string(percent) + " " + std::to_string(r.left) + "," +
                    std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
  }
  std::vector<std::string> calls;
};

class FakeFonts : public IFontInstaller {
 public:
  bool InstallFontFile(std::string_view path) override {
    // The path is recorded even when the installation is set to fail, so tests can count attempts.
    installed.emplace_back(path);
    return succeed;
  }
  void RemoveInstalledFonts() override { ++removals; }
  bool succeed = true;
  std::vector<std::string> installed;
  int removals = 0;
};

class CommandsTest : public ::testing::Test {
 public:
  // Fills services with pointers to this fixture's own members and with functions that capture it,
  // so the commands work on the same fakes the tests inspect. A test may still change services
  // after registration: one sets profileSection later and expects the commands to use it.
  CommandsTest() : executor(host) {
    host.executor = &executor;
    services.settings = &settings;
    services.clipboard = &clipboard;
    services.window = &window;
    services.statusObjects = &statusObjects;
    services.objects = &objects;
    services.printing = &printing;
    services.fonts = &fonts;
    services.songList = &songs;
    services.currentFile = [this] { return currentFile; };
    services.setCurrentFile = [this](const std::string& f) { currentFile = f; };
    services.expandPathMacros = [this](std::string_view t) {
      std::string s(t);
      ReplaceAll(s, "<SrcDir>", folder.Path());
      return s;
    };
    RegisterFileCommands(executor.Commands(), services);
  }

  // Runs script lines separated by "|".
  int Run(const std::string& text) {
    script = std::make_unique<CScript>();
    std::string lines = text;
    ReplaceAll(lines, "|", "\n");
    // Parsing gets a dialog service of its own, so its messages can't mix with those the commands
    // show through the host.
    RecordingDialogService quiet;
    script->ParseText(lines, true,
                      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    EXPECT_TRUE(quiet.boxes.empty()) << text;
    script->m_ownerName = "Owner";
    return executor.RunScript(*script);
  }
  double Number(const std::string& name) {
    // A value that no test expects, so a variable that could not be read is not mistaken for 0.
    double v = -12345;
    EXPECT_TRUE(host.evaluator.GetNumberVariable(name, v)) << name;
    return v;
  }
  // Unlike Number, this does not check that the variable exists: a missing one reads as empty.
  // Tests that need the difference ask Variables().Find.
  std::string Text(const std::string& name) {
    std::string v;
    host.evaluator.GetStringVariable(name, v);
    return v;
  }

  ScratchFolder folder;
  CommandsHost host;
  CScriptExecutor executor;
  FakeProfileSettings settings;
  FakeClipboard clipboard;
  FakeWindow window;
  FakeStatusObjects statusObjects;
  FakeObjects objects;
  FakePrinting printing;
  FakeFonts fonts;
  SongList songs;
  std::string currentFile;
  CommandServices services;
  std::unique_ptr<CScript> script;
};

}  // namespace kov
