// A main window over a generated project, with recording hooks and services: what the
// set-up, hand-off and shut-down tests share.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "script/expr_evaluator.h"
#include "tests/support/fake_profile_settings.h"
#include "tests/support/recording_dialog_service.h"
#include "writers/document_record_writer.h"

namespace kov {

// Every script run and stop, by the owner name the script was given.
class RecordingWindowHooks : public IMainWindowHooks {
 public:
  // Only the owner's name is recorded; the script does not run, so nothing it would do can affect
  // a test.
  void RunScript(CScript& script) override { runs.push_back(script.m_ownerName); }
  // Counts the call and raises the flag, which then stays up until ClearStopScript.
  void StopScripts() override {
    ++stops;
    stopScriptSet = true;
  }
  bool IsStopScriptSet() const override { return stopScriptSet; }
  void ClearStopScript() override { stopScriptSet = false; }
  int RunDepth() const override { return runDepth; }
  void OnPageEntered() override { ++pageEntries; }
  // Notes the requested delay and reports 0 without running a script or waiting.
  int RunPageEnterScript(int delayMs) override {
    enterScriptDelays.push_back(delayMs);
    return 0;
  }

  std::vector<std::string> runs;
  std::vector<int> enterScriptDelays;
  int stops = 0;
  int pageEntries = 0;
  int runDepth = 0;
  bool stopScriptSet = false;
};

// An object of the given kind and name.
inline ObjectRecordSpec NamedObject(int32_t kind, std::string name, int32_t left = 10, int32_t top = 10) {
  // The box is 20 × 20 from the given corner. A test that needs another size changes right and
  // bottom afterwards.
  ObjectRecordSpec o;
  o.kind = kind;
  o.name = std::move(name);
  o.left = left;
  o.top = top;
  o.right = left + 20;
  o.bottom = top + 20;
  return o;
}

inline WindowSettingsSpec TwoPageProject(std::string title = "Test show") {
  WindowSettingsSpec s;
  s.title = std::move(title);
  s.clientWidth = 320;
  s.clientHeight = 200;
  s.document.pages = {NamedPage("Start"), NamedPage("Second")};
  return s;
}

// Owns the application, the dialog and the services the dialog is given pointers to. A test calls
// Open, then OnInitDialog when it wants the window itself. Open replaces the former dialog, so
// references to that one end there.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    PlayerAppFolders folders;
    folders.programFile = Path("kovplayer");
    folders.embeddedFolder = Path("KOVRANdel");
    m_app = std::make_unique<CPlayerApp>(folders);
    // The macro table is shared by the whole process and would otherwise still hold the temporary
    // folder of an earlier test.
    InvalidatePathMacros();
  }
  void TearDown() override {
    // The dialog goes before the application it was made under.
    m_dlg.reset();
    m_app.reset();
    InvalidatePathMacros();
  }

  std::string Path(const std::string& name) const {
    return m_dir.filePath(QString::fromStdString(name)).toStdString();
  }

  // A main window with `project` open, not yet set up.
  CPlayerDlg& Open(const WindowSettingsSpec& project, int version = 30) {
    PlayerDlgServices services;
    services.dialogs = &m_dialogs;
    services.programFile = Path("kovplayer");
    m_dlg = std::make_unique<CPlayerDlg>(std::move(services));
    m_dlg->SetWindowServices(MainWindowServices{&m_registry, nullptr, nullptr, &m_hooks, &m_variables});
    EXPECT_TRUE(m_dlg->Serialize(ProjectStreamBytes(version, project)));
    return *m_dlg;
  }

  std::string Variable(const std::string& name) {
    std::string value;
    m_variables.GetStringVariable(name, value);
    return value;
  }

  // Handles events for at least ms milliseconds. processEvents returns when nothing is pending, so
  // the loop keeps asking until the time is up; even with 0 it makes one pass.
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
  RecordingWindowHooks m_hooks;
  CExprEvaluator m_variables;
  // Declared last, so it is destroyed first, before the services and hooks it points to.
  std::unique_ptr<CPlayerDlg> m_dlg;
};

}  // namespace kov
