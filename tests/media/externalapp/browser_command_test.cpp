/*
 * Follows a web address from the desktop's default browser to a command line. The first tests take
 * the steps singly on strings: DefaultApplicationsOf picks entry ids from a mimeapps.list,
 * DesktopEntryExec takes the Exec value of an entry, BrowserCommandFromExec puts the address in,
 * and SplitExecLine cuts the result into words again. The fixture tests run the whole chain
 * through GetBrowserCommand on a scratch tree, so the XDG variables must point there before the
 * first lookup.
 */
#include "media/externalapp/browser_command.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

// The Exec line and how the browser's command comes out of it.
struct ExecCase {
  const char* name;
  std::string exec;
  std::vector<std::string> words;  // of the command for "http://x.org/a b"; empty: no command
};

class BrowserExecTest : public testing::TestWithParam<ExecCase> {};

TEST_P(BrowserExecTest, PutsTheAddressWhereTheEntryTakesIt) {
  const ExecCase& c = GetParam();
  // The space in the address brings out missing quoting: put in bare, it would split into two
  // words. Comparing words instead of the command's text leaves the style of quoting open.
  const std::string command = BrowserCommandFromExec(c.exec, "http://x.org/a b");
  if (c.words.empty()) {
    EXPECT_EQ(command, "");
    return;
  }
  const std::optional<std::vector<std::string>> words = SplitExecLine(command);
  ASSERT_TRUE(words) << command;
  EXPECT_EQ(*words, c.words) << command;
}

// The command is cut after the field code it uses, so QuotedUrl loses --tail. Without a code the
// address goes at the end. In OtherCodesDropped only the codes vanish, and --class before %k
// stays. No command comes out when a quote is left open or no program name remains.
INSTANTIATE_TEST_SUITE_P(
    Exec, BrowserExecTest,
    testing::Values(
        ExecCase{"BareUrl", "/usr/bin/browser %u", {"/usr/bin/browser", "http://x.org/a b"}},
        ExecCase{"QuotedUrl", "browser --new \"%U\" --tail", {"browser", "--new", "http://x.org/a b"}},
        ExecCase{"File", "viewer %f", {"viewer", "http://x.org/a b"}},
        ExecCase{"FileList", "viewer --x %F", {"viewer", "--x", "http://x.org/a b"}},
        // A quoted code is taken before an earlier bare one, as the quotes go with it.
        ExecCase{"QuotedBeforeBare", "b %u \"%u\"", {"b", "http://x.org/a b"}},
        ExecCase{"NoCode", "browser", {"browser", "http://x.org/a b"}},
        ExecCase{
            "OtherCodesDropped", "browser %i %c --class %k %u", {"browser", "--class", "http://x.org/a b"}},
        ExecCase{"PercentLiteral", "browser --zoom=100%% %u", {"browser", "--zoom=100%", "http://x.org/a b"}},
        ExecCase{"QuotedProgram", "\"/opt/My Browser/run\" %u", {"/opt/My Browser/run", "http://x.org/a b"}},
        ExecCase{"EscapesInQuotes", "sh-less \"a\\\"b\\\\c\" %u", {"sh-less", "a\"b\\c", "http://x.org/a b"}},
        ExecCase{"Unterminated", "\"browser %u", {}},
        // A field code inside a quoted argument leaves the quote open at the cut.
        ExecCase{"CodeInsideQuotes", "browser \"--url=%u\"", {}}, ExecCase{"OnlyCode", "%u", {}}),
    [](const testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.name); });

TEST(BrowserExec, AddressKeepsItsShellCharacters) {
  const std::string url = "http://x.org/?a=\"1\"&b=`c`$d\\e";
  const std::optional<std::vector<std::string>> words = SplitExecLine(BrowserCommandFromExec("b %u", url));
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, (std::vector<std::string>{"b", url}));
}

TEST(MimeApps, DefaultsOfTheType) {
  const std::string list =
      "# comment\n"
      "[Added Associations]\n"
      "text/html=added.desktop\n"
      "[Default Applications]\r\n"
      "text/plain=editor.desktop\n"
      " text/html = first.desktop; second.desktop;\n"
      "text/html=later.desktop\n";
  // Lines outside [Default Applications] do not count, so added.desktop is not taken. The carriage
  // return and the blanks around key and ids are dropped, the closing semicolon adds no empty id,
  // and the first line for the type wins.
  EXPECT_EQ(DefaultApplicationsOf(list, "text/html"),
            (std::vector<std::string>{"first.desktop", "second.desktop"}));
  EXPECT_TRUE(DefaultApplicationsOf(list, "image/png").empty());
  EXPECT_TRUE(DefaultApplicationsOf("[Default Applications\ntext/html=x.desktop\n", "text/html").empty());
}

TEST(DesktopEntry, ExecOfTheEntryGroup) {
  EXPECT_EQ(
      DesktopEntryExec("[Desktop Action New]\nExec=other\n[Desktop Entry]\nName=B\nExec = b\\s--x %u\n"),
      "b --x %u");
  // Four backslashes in the file become two: only the escapes of the entry's string values are
  // undone here, and the Exec quoting is left for SplitExecLine.
  EXPECT_EQ(DesktopEntryExec("[Desktop Entry]\nExec=a \\\\\\\\ b\n"), "a \\\\ b");
  EXPECT_FALSE(DesktopEntryExec("[Desktop Entry]\nName=B\n"));
  EXPECT_FALSE(DesktopEntryExec("Exec=b\n"));
}

// The XDG folders of a scratch tree in place of the user's and the system's.
class BrowserCommandTest : public testing::Test {
 protected:
  BrowserCommandTest() {
    Set("XDG_CONFIG_HOME", m_tree.Path() + "/config");
    Set("XDG_CONFIG_DIRS", m_tree.Path() + "/etc");
    Set("XDG_DATA_HOME", m_tree.Path() + "/data");
    Set("XDG_DATA_DIRS", m_tree.Path() + "/share1:" + m_tree.Path() + "/share2");
    Set("XDG_CURRENT_DESKTOP", "");
  }
  ~BrowserCommandTest() override {
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // Copied before setenv, which may invalidate what getenv returned. An empty optional records
    // that the variable was not set, which is undone by unsetenv and not by an empty value.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Write(std::string_view path, std::string_view text) { m_tree.Write(path, text); }

  ScratchFolder m_tree;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(BrowserCommandTest, UserDefaultBeforeSystemDefault) {
  Write("etc/mimeapps.list", "[Default Applications]\ntext/html=system.desktop\n");
  // missing.desktop has no entry file, so the search goes on to the next id; user.desktop is then
  // found in share2, the last of the data folders.
  Write("config/mimeapps.list", "[Default Applications]\ntext/html=missing.desktop;user.desktop\n");
  Write("share2/applications/user.desktop", "[Desktop Entry]\nExec=userbrowser \"%u\"\n");
  Write("share1/applications/system.desktop", "[Desktop Entry]\nExec=systembrowser %U\n");
  EXPECT_EQ(SplitExecLine(GetBrowserCommand("http://x.org")),
            (std::vector<std::string>{"userbrowser", "http://x.org"}));
}

TEST_F(BrowserCommandTest, DesktopListFirstAndDataFolderLists) {
  Set("XDG_CURRENT_DESKTOP", "Test:Other");
  Write("share1/applications/mimeapps.list", "[Default Applications]\ntext/html=data.desktop\n");
  Write("share1/applications/data.desktop", "[Desktop Entry]\nExec=databrowser %u\n");
  Write("share1/applications/desk.desktop", "[Desktop Entry]\nExec=deskbrowser %u\n");
  // desk.desktop exists already, but no list names it yet. The list written next is named after
  // the first desktop in lower case and wins over the data folder's; the second call must see it,
  // so the first answer may not be kept.
  EXPECT_EQ(SplitExecLine(GetBrowserCommand("u")), (std::vector<std::string>{"databrowser", "u"}));
  Write("config/test-mimeapps.list", "[Default Applications]\ntext/html=desk.desktop\n");
  EXPECT_EQ(SplitExecLine(GetBrowserCommand("u")), (std::vector<std::string>{"deskbrowser", "u"}));
}

TEST_F(BrowserCommandTest, NoCommandWithoutDefaultEntryOrExec) {
  EXPECT_EQ(GetBrowserCommand("u"), "");
  Write("config/mimeapps.list", "[Default Applications]\ntext/plain=b.desktop\n");
  Write("data/applications/b.desktop", "[Desktop Entry]\nExec=b %u\n");
  EXPECT_EQ(GetBrowserCommand("u"), "");
  Write("config/mimeapps.list", "[Default Applications]\ntext/html=b.desktop\n");
  Write("data/applications/b.desktop", "[Desktop Entry]\nName=B\n");
  EXPECT_EQ(GetBrowserCommand("u"), "");
  // An id naming a file outside the applications folders is not followed.
  Write("data/evil.desktop", "[Desktop Entry]\nExec=evil %u\n");
  // The file exists and has an Exec line, so the empty answer can come only from refusing the id.
  Write("config/mimeapps.list", "[Default Applications]\ntext/html=../evil.desktop\n");
  EXPECT_EQ(GetBrowserCommand("u"), "");
}

}  // namespace
}  // namespace kov
