#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/qt/services/single_instance.h"
#include "tests/player/app/startup/window_fixture.h"
#include "writers/kov_writer.h"

namespace kov {
namespace {

constexpr int32_t kRectangleKind = 2;

class HandOffTest : public WindowTest {
 protected:
  CPlayerDlg& OpenWithCommandLineObject() {
    WindowSettingsSpec project = TwoPageProject();
    project.document.masterLayer.objects.push_back(NamedObject(kRectangleKind, "CBK_CMDLINE"));
    CPlayerDlg& dlg = Open(project);
    dlg.SetCommandLine({"first.kov", "one"});
    dlg.OnInitDialog();
    m_hooks.runs.clear();
    return dlg;
  }

  // A project file in the test folder whose start page has `pageName`.
  std::string WriteProject(const std::string& name, const std::string& pageName) {
    WindowSettingsSpec project = TwoPageProject();
    project.document.pages = {NamedPage(pageName)};
    const std::vector<uint8_t> bytes = ProjectStreamBytes(30, project);
    QFile file(QString::fromStdString(Path(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return Path(name);
  }
};

TEST_F(HandOffTest, CommandLineVariablesAndTheCommandLineObject) {
  OpenWithCommandLineObject();
  // Set-up published the command line and ran the object's click script.
  EXPECT_EQ(Variable("CmdLineParam$[0]"), "2");
  EXPECT_EQ(Variable("CmdLineParam$[1]"), "first.kov");
  EXPECT_EQ(Variable("CmdLineParam$[2]"), "one");
}

TEST_F(HandOffTest, ACopyWithAnotherFileNameIsIgnored) {
  CPlayerDlg& dlg = OpenWithCommandLineObject();
  dlg.OnActivationMessage({"otherplayer", {"x"}, "/"});
  EXPECT_TRUE(m_hooks.runs.empty());
  EXPECT_EQ(Variable("CmdLineParam$[0]"), "2");
}

TEST_F(HandOffTest, WordsThatNameNoProjectArePublishedButSwitchNothing) {
  CPlayerDlg& dlg = OpenWithCommandLineObject();
  dlg.OnActivationMessage({"kovplayer", {"not-a-project.txt", "b", "c"}, m_dir.path().toStdString()});
  EXPECT_EQ(m_hooks.runs, std::vector<std::string>{"CBK_CMDLINE"});
  EXPECT_EQ(Variable("CmdLineParam$[0]"), "3");
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(999));
  EXPECT_TRUE(dlg.m_startup.pendingProjectPath.empty());

  // A named pipe is no project either, and the running player does not wait on it (the
  // alarm ends a hang).
  ASSERT_EQ(mkfifo(Path("pipe.kov").c_str(), 0600), 0);
  alarm(60);
  dlg.OnActivationMessage({"kovplayer", {"pipe.kov"}, m_dir.path().toStdString()});
  alarm(0);
  EXPECT_EQ(Variable("CmdLineParam$[1]"), "pipe.kov");
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(999));
  EXPECT_TRUE(dlg.m_startup.pendingProjectPath.empty());
}

TEST_F(HandOffTest, AProjectIsSwitchedToOnceNoScriptRuns) {
  CPlayerDlg& dlg = OpenWithCommandLineObject();
  WriteProject("next.kov", "Next start");
  // A relative path is the sender's: it is found from the sender's working folder.
  dlg.OnActivationMessage({"kovplayer", {"next.kov", "x"}, m_dir.path().toStdString()});
  // The leave script of the page being left ran, and the scripts were stopped.
  EXPECT_EQ(m_hooks.runs, (std::vector<std::string>{"CBK_CMDLINE", "Start"}));
  EXPECT_EQ(m_hooks.stops, 1);
  EXPECT_TRUE(dlg.WindowState().timers.IsRunning(999));
  EXPECT_EQ(dlg.m_startup.pendingProjectPath, Path("next.kov"));

  // A later hand-off whose file does not open leaves the pending one alone.
  dlg.OnActivationMessage({"kovplayer", {"missing.kov"}, m_dir.path().toStdString()});
  EXPECT_EQ(dlg.m_startup.pendingProjectPath, Path("next.kov"));
  ASSERT_TRUE(dlg.WindowState().pendingCommandLine.has_value());

  // While a run is in progress (a waiting script, say) the switch waits.
  m_hooks.runDepth = 1;
  dlg.OnTimer(999);
  EXPECT_EQ(dlg.Document().GetCurrentPage()->m_name, "Start");
  m_hooks.runDepth = 0;
  dlg.m_startup.scriptRunning = true;
  dlg.OnTimer(999);
  EXPECT_EQ(dlg.Document().GetCurrentPage()->m_name, "Start");
  dlg.m_startup.scriptRunning = false;

  m_hooks.runs.clear();
  dlg.OnTimer(999);
  EXPECT_EQ(dlg.Document().GetCurrentPage()->m_name, "Next start");
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(999));
  EXPECT_TRUE(dlg.m_startup.pendingProjectPath.empty());
  // The hand-off's words are published again in the new project, once.
  EXPECT_EQ(Variable("CmdLineParam$[0]"), "2");
  EXPECT_EQ(Variable("CmdLineParam$[1]"), "next.kov");
  EXPECT_FALSE(dlg.WindowState().pendingCommandLine.has_value());
  EXPECT_EQ(m_hooks.enterScriptDelays.back(), 1);
}

TEST_F(HandOffTest, AFailedSwitchKeepsTheProjectAndDropsItsWords) {
  CPlayerDlg& dlg = OpenWithCommandLineObject();
  const std::string path = WriteProject("gone.kov", "Gone");
  dlg.OnActivationMessage({"kovplayer", {path}, "/"});
  ASSERT_TRUE(dlg.WindowState().timers.IsRunning(999));
  QFile::remove(QString::fromStdString(path));
  dlg.OnTimer(999);
  EXPECT_EQ(dlg.Document().GetCurrentPage()->m_name, "Start");
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(999));
  EXPECT_EQ(dlg.m_startup.pendingProjectPath, path);  // as it was asked for
  EXPECT_FALSE(dlg.WindowState().pendingCommandLine.has_value());
}

TEST_F(HandOffTest, TheStartUpOfABareProgramReportsTheCorruptTrailer) {
  QFile program(QString::fromStdString(m_app->Folders().programFile));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.write("no trailer here");
  program.close();
  PlayerRunServices services;
  services.dialogs = &m_dialogs;
  services.hooks = &m_hooks;
  services.instanceFolder = m_dir.path();
  EXPECT_TRUE(m_app->InitInstance({}, services));  // nothing opened
  EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"Corrupted stand-alone file (1)"});
}

TEST_F(HandOffTest, AnAppendedProjectWithoutPagesOpensNoWindow) {
  // A wrapper of size 0 is a complete project with nothing in it.
  KovWriter empty(30);
  empty.WriteHeader().WriteWrapperFields(0, 0, {});
  const std::vector<uint8_t> program = AppendStandaloneProject(std::vector<uint8_t>(64, 0x7F), empty.Bytes());
  QFile file(QString::fromStdString(m_app->Folders().programFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(program.data()), static_cast<qint64>(program.size()));
  file.close();
  PlayerRunServices services;
  services.dialogs = &m_dialogs;
  services.hooks = &m_hooks;
  services.instanceFolder = m_dir.path();
  EXPECT_TRUE(m_app->InitInstance({}, services));
  EXPECT_TRUE(m_dialogs.Texts().empty());  // read, and found empty
  EXPECT_EQ(m_hooks.pageEntries, 0);
  EXPECT_EQ(m_app->MainWindow(), nullptr);
}

}  // namespace
}  // namespace kov
