// "<SrcDir>" names the folder of the file the open project was read from, on every road
// by which a project opens, and moves when another project opens.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <functional>

#include "platform/qt/services/single_instance.h"
#include "tests/player/app/startup/window_fixture.h"
#include "writers/kov_writer.h"

namespace kov {
namespace {

class SourceFolderTest : public WindowTest {
 protected:
  // The start pages have different names and the projects lie in different folders, so a page name
  // and an expanded "<SrcDir>" together tell which project is open and where it was read from.
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("shows"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("other"));
    // The program file is 64 filler bytes with a project appended. It is the project that start-up
    // falls back on when the command line gives none that opens.
    const std::vector<uint8_t> program =
        AppendStandaloneProject(std::vector<uint8_t>(64, 0x7F), ProjectOf("Appended"));
    Write(Path("kovplayer"), program);
    Write(Path("shows/a.kov"), ProjectOf("A"));
    Write(Path("other/b.kov"), ProjectOf("B"));
    // Two bytes that exist as a file but hold no project, as against a path where there is no
    // file.
    Write(Path("other/notes.txt"), {'n', 'o'});
  }

  static std::vector<uint8_t> ProjectOf(const std::string& startPage) {
    WindowSettingsSpec project = TwoPageProject();
    project.document.pages = {NamedPage(startPage)};
    return ProjectStreamBytes(30, project);
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }

  // A main window made as start-up makes it, before any project is open.
  CPlayerDlg& MakeDlg() {
    PlayerDlgServices services;
    services.dialogs = &m_dialogs;
    services.programFile = Path("kovplayer");
    m_dlg = std::make_unique<CPlayerDlg>(std::move(services));
    m_dlg->SetWindowServices(MainWindowServices{&m_registry, nullptr, nullptr, &m_hooks, &m_variables});
    return *m_dlg;
  }

  std::string PageName() const { return m_dlg->Document().GetCurrentPage()->m_name; }
  // Expands through the program's shared table, so the result depends on which project was opened
  // last and on values kept from earlier expansions.
  static std::string SrcDir() { return ExpandPathMacros("<SrcDir>\\Media\\a.jpg"); }
  std::string Expected(const std::string& folder) const { return Path(folder) + "\\Media\\a.jpg"; }
};

TEST_F(SourceFolderTest, StartUpTakesTheFolderOfTheFileItReadTheProjectFrom) {
  // The working folder belongs to the whole process. It is moved to the test folder so that the
  // relative "shows/a.kov" resolves, and has to be put back for whatever runs next.
  const std::filesystem::path working = std::filesystem::current_path();
  struct Road {
    const char* what;
    std::string commandLineProject;
    std::string page;
    std::string folder;  // in the test folder
  };
  const Road roads[] = {
      {"the appended project", "", "Appended", "."},
      {"a project named on the command line", Path("shows/a.kov"), "A", "shows"},
      {"a command-line path relative to the working folder", "shows/a.kov", "A", "shows"},
      {"a command-line project that does not open", Path("shows/missing.kov"), "Appended", "."},
      {"a command-line file that is no project", Path("other/notes.txt"), "Appended", "."},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    std::filesystem::current_path(m_dir.path().toStdString());
    CPlayerDlg& dlg = MakeDlg();
    const bool opened = dlg.OpenStartupProject(road.commandLineProject);
    // Restored before the assertion, which would otherwise leave the test with the process still
    // in the temporary folder.
    std::filesystem::current_path(working);
    ASSERT_TRUE(opened);
    EXPECT_EQ(PageName(), road.page);
    // "." stands for the test folder itself. Path(".") would end in "/." and not match the
    // expanded folder.
    const std::string folder = road.folder == "." ? m_dir.path().toStdString() : Path(road.folder);
    EXPECT_EQ(SrcDir(), folder + "\\Media\\a.jpg");
    // ProjectFile() keeps the forward slash after the folder; the backslashes in the expanded text
    // come from the macro's own text.
    EXPECT_EQ(dlg.ProjectFile().substr(0, folder.size() + 1), folder + "/");
    // Destroyed here because MakeDlg builds the new dialog before it lets go of the old one, and
    // two would otherwise exist at once.
    m_dlg.reset();
  }
}

TEST_F(SourceFolderTest, AnotherProjectMovesItAndAFailedOpenLeavesIt) {
  struct Road {
    const char* what;
    std::function<void(CPlayerDlg&)> open;
    std::string page;    // the start page afterwards
    std::string folder;  // "<SrcDir>" afterwards, in the test folder
  };
  const Road roads[] = {
      {"a project file by path", [&](CPlayerDlg& d) { d.OpenProjectFile(Path("other/b.kov")); }, "B",
       "other"},
      {"the deferred switch",
       [&](CPlayerDlg& d) {
         d.RequestProjectSwitch(Path("other/b.kov"), "");
         // The timer handler is called directly, so the switch happens without waiting for the
         // event loop.
         d.OnTimer(999);
       },
       "B", "other"},
      {"a hand-off with a path relative to the sender's folder",
       [&](CPlayerDlg& d) {
         ActivationMessage message;
         message.programFileName = "kovplayer";
         message.words = {"b.kov"};
         // The bare name "b.kov" needs this folder to be found: together they name other/b.kov.
         message.workingFolder = Path("other");
         d.OnActivationMessage(message);
         d.OnTimer(999);
       },
       "B", "other"},
      {"a file that does not open", [&](CPlayerDlg& d) { d.OpenProjectFile(Path("other/missing.kov")); }, "A",
       "shows"},
      {"a file that is no project", [&](CPlayerDlg& d) { d.OpenProjectFile(Path("other/notes.txt")); }, "A",
       "shows"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    CPlayerDlg& dlg = MakeDlg();
    // Each road starts from project A in "shows", so a failed open must leave page "A" and that
    // folder in place.
    ASSERT_TRUE(dlg.OpenStartupProject(Path("shows/a.kov")));
    dlg.OnInitDialog();
    // Expanded once, so the table holds the first project's folder.
    ASSERT_EQ(SrcDir(), Expected("shows"));
    road.open(dlg);
    EXPECT_EQ(PageName(), road.page);
    EXPECT_EQ(SrcDir(), Expected(road.folder));
    m_dlg.reset();
  }
}

}  // namespace
}  // namespace kov
