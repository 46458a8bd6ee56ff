// A main window over a project built in code, with the player's own script hooks (which
// record what they are asked) and a few command handlers written as the real ones will
// be: Message records its text, Pause waits on the event loop, DeleteObject posts the
// deletion of its target.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/numbers.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "script/expr_evaluator.h"
#include "tests/support/fake_profile_settings.h"
#include "tests/support/recording_dialog_service.h"
#include "writers/document_record_writer.h"

namespace kov {

inline constexpr int32_t kRectangleKind = 2;
inline constexpr int32_t kGifKind = 16;
inline constexpr int32_t kInputFieldKind = 22;
inline constexpr int32_t kTimerObjectKind = 28;

// The overrides that do real work note the call first and then forward it to PlayerScriptHooks, so
// a test sees the player's normal behaviour plus a record of what was asked and in what order.
// Because the note comes first, a nested script run is listed after the run that started it.
class ScriptHooks : public PlayerScriptHooks {
 public:
  void RunScript(CScript& script) override {
    runs.push_back(script.m_ownerName);
    PlayerScriptHooks::RunScript(script);
  }
  void HideObject(CPage& page, CPageObject& object) override {
    hides.push_back(object.m_name);
    PlayerScriptHooks::HideObject(page, object);
  }
  // The entry is written before handlingPage is compared, so " handled" means a page asked earlier
  // claimed the tick, not this one. The flag is passed by reference and carries that claim on to
  // the next page.
  void PageOnTimer(CPage& page, int id, bool& handled) override {
    pageTimers.push_back(page.m_name + ":" + std::to_string(id) + (handled ? " handled" : ""));
    if (page.m_name == handlingPage) handled = true;
  }
  // Not forwarded: the list holds the ids that fell through to the default handling, and nothing
  // else happens to them.
  void OnTimer(int id) override { defaultHandled.push_back(id); }

  std::vector<std::string> runs;
  std::vector<std::string> hides;
  std::vector<std::string> pageTimers;
  std::vector<int> defaultHandled;
  std::string handlingPage;
};

inline ObjectRecordSpec Object(int32_t kind, std::string name, int32_t left = 10, int32_t top = 10) {
  ObjectRecordSpec o;
  o.kind = kind;
  o.name = std::move(name);
  o.left = left;
  o.top = top;
  o.right = left + 20;
  o.bottom = top + 20;
  return o;
}

inline WindowSettingsSpec ThreePages() {
  WindowSettingsSpec s;
  s.title = "Script show";
  s.clientWidth = 320;
  s.clientHeight = 200;
  s.document.pages = {NamedPage("Start"), NamedPage("Second"), NamedPage("Third")};
  return s;
}

// Tests call Open() to get a window, give its objects scripts through SetScript() and read the
// outcome from messages, m_hooks and m_variables. These recorders belong to the fixture rather
// than the window, so they keep their contents when a test opens a second project and must be
// cleared by hand where that matters.
class ScriptWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    PlayerAppFolders folders;
    folders.programFile = Path("kovplayer");
    m_app = std::make_unique<CPlayerApp>(folders);
    InvalidatePathMacros();
  }
  // The window goes before the application object it was opened under, and both go while the
  // dialogs, registry, hooks and variables that the window was given pointers to are still alive.
  void TearDown() override {
    m_dlg.reset();
    m_app.reset();
    InvalidatePathMacros();
  }

  std::string Path(const std::string& name) const {
    return m_dir.filePath(QString::fromStdString(name)).toStdString();
  }

  // A main window with `project` open and set up (not shown unless asked).
  CPlayerDlg& Open(const WindowSettingsSpec& project, bool show = false) {
    PlayerDlgServices services;
    services.dialogs = &m_dialogs;
    services.programFile = Path("kovplayer");
    // Assigning here destroys the window of an earlier Open(), so references to that window, its
    // pages or its objects must not be used afterwards.
    m_dlg = std::make_unique<CPlayerDlg>(std::move(services));
    m_hooks.Attach(m_dlg.get());
    m_dlg->SetWindowServices(MainWindowServices{&m_registry, nullptr, nullptr, &m_hooks, &m_variables});
    EXPECT_TRUE(m_dlg->Serialize(ProjectStreamBytes(30, project)));
    // Handlers are in place before OnInitDialog(), so a script that runs during set-up already
    // finds them.
    RegisterCommands(*m_dlg);
    m_dlg->OnInitDialog();
    if (show) m_dlg->Window()->show();
    // Only the list of runs is reset; a test interested in messages or pageTimers clears those
    // itself.
    m_hooks.runs.clear();
    return *m_dlg;
  }

  void RegisterCommands(CPlayerDlg& dlg) {
    ScriptDispatchTable& commands = dlg.Executor().Commands();
    commands.Set(30, [this](ScriptCommandContext& c) {
      messages.push_back(c.record.m_target);
      return ScriptCommandOutcome::kContinue;
    });
    commands.Set(86, [](ScriptCommandContext& c) {
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(ParseInt(c.record.m_target));
      // The stop flag is tested first, so a script already told to stop does not wait at all. When
      // the pump returns false the running flag is cleared and the script is interrupted, which
      // keeps the commands after the Pause from running.
      if (c.executor.IsStopScriptSet() || !c.host.PumpMessagesUntil(deadline)) {
        c.executor.ClearScriptRunning();
        return ScriptCommandOutcome::kInterrupted;
      }
      return ScriptCommandOutcome::kContinue;
    });
    commands.Set(249, [this](ScriptCommandContext& c) {
      CPage* page = c.targetPage ? c.targetPage : m_dlg->Document().GetCurrentPage();
      if (c.targetObject && page) m_dlg->PostDeleteObject(*page, *c.targetObject);
      return ScriptCommandOutcome::kContinue;
    });
  }

  // Replaces a script's records by parsed text.
  static void SetScript(CScript& script, const std::string& text) {
    ASSERT_EQ(script.ParseText(text, false, {}), 1) << text;
  }

  // Ordinary pages are searched first, then the master layer by its name; any other name yields
  // the master page.
  CPage& Page(const std::string& name) {
    for (const auto& p : m_dlg->Document().Pages()) {
      if (p->m_name == name) return *p;
    }
    if (name == "Master Layer") return m_dlg->Document().MasterLayer();
    return m_dlg->Document().MasterPage();
  }
  CPageObject& ObjectOf(const std::string& page, const std::string& name) {
    CPageObject* o = Page(page).FindObject(name, false);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string Current() const {
    const CPage* page = m_dlg->Document().GetCurrentPage();
    return page ? page->m_name : "";
  }
  double Number(const std::string& name) {
    double v = 0;
    return m_variables.GetNumberVariable(name, v) ? v : -12345;
  }
  std::string Text(const std::string& name) {
    std::string v;
    m_variables.GetStringVariable(name, v);
    return v;
  }

  // The body runs before the time is tested, so RunEvents(0) still makes one pass over the pending
  // events.
  static void RunEvents(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < ms);
  }

  QTemporaryDir m_dir;
  std::unique_ptr<CPlayerApp> m_app;
  RecordingDialogService m_dialogs;
  FakeProfileSettings m_registry;
  ScriptHooks m_hooks;
  CExprEvaluator m_variables;
  std::unique_ptr<CPlayerDlg> m_dlg;
  std::vector<std::string> messages;
};

}  // namespace kov
