// Input fields and paragraphs in the real player on an X server of its own. Clicks and
// keys are real X events (XTest through xdotool); what the player shows is read back from screen grabs and
// compared with objects of the same project that show the expected text from the start.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <string>

#include "player/app/player_app.h"
#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kTextKind = 1;
constexpr int32_t kParagraphKind = 15;
constexpr int32_t kScriptKind = 17;
constexpr int32_t kInputFieldKind = 22;
constexpr int32_t kDisplayValue = 29;
constexpr const char* kGuid = "{2B7E4C19-5D3A-4F8E-9C1B-6A2D3E4F5B7C}";
constexpr const char* kTitle = "Typing";
// Hang guards only: every wait polls and ends as soon as the screen shows the result.
constexpr int kWindowWaitMs = 20000;
constexpr int kScreenWaitMs = 8000;

// A script of DisplayValue commands: each shows `value` in `target`.
std::vector<uint8_t> DisplayScript(const std::vector<std::pair<std::string, std::string>>& shows) {
  ScriptSpec script;
  for (const auto& [target, value] : shows) {
    ScriptCommandSpec c;
    c.id = kDisplayValue;
    c.target = target;
    c.argument = value;
    script.commands.push_back(c);
  }
  return ScriptBytes(script);
}

ObjectRecordSpec Box(int32_t kind, std::string name, int32_t left, int32_t top, int32_t width,
                     int32_t height) {
  ObjectRecordSpec o = NamedObject(kind, std::move(name), left, top);
  o.right = left + width;
  o.bottom = top + height;
  return o;
}

// A fixed-width field of the given type (1 integer, 0 any text): its text goes to the
// string variable `text`, its number to `number`, and each commit runs `commitObject`.
ObjectRecordSpec Field(std::string name, int32_t top, int32_t type, std::string text, std::string number,
                       std::string commitObject, std::string initial = {}) {
  ObjectRecordSpec o = Box(kInputFieldKind, std::move(name), 10, top, 90, 20);
  o.reactsToMouse = 1;
  o.params[7] = type;
  o.flagWords = {1, 1, 0};  // fixed width, opaque
  o.pan = 0;                // not a password field
  o.keepZoom = 1;           // the clipboard keys work
  o.colors = {0x000000, 0xFFFFFF, 0x000000};
  o.arguments = {std::move(text), std::move(number), std::move(commitObject), "", ""};
  o.text = std::move(initial);
  return o;
}

ObjectRecordSpec Text(std::string name, int32_t left, int32_t top, std::string text = {}) {
  ObjectRecordSpec o = Box(kTextKind, std::move(name), left, top, 90, 20);
  o.colors = {0x000000, 0xFFFFFF, 0x000000};
  o.text = std::move(text);
  return o;
}

// Two fields, each with a text object its commit script fills, and beside each an
// object of the same kind showing the expected text from the start; a paragraph of more
// lines than it can show, with its scroll strip.
WindowSettingsSpec TypingProject() {
  WindowSettingsSpec s = TwoPageProject(kTitle);
  s.clientWidth = 420;
  s.clientHeight = 300;
  s.document.pages[0].color = 0xC0C0C0;
  auto& objects = s.document.pages[0].objects;
  objects.push_back(Field("Number", 10, 1, "Typed$", "N", "OnNumber"));
  objects.push_back(Field("Words", 50, 0, "Pasted$", "", "OnWords"));
  objects.push_back(Text("Shown", 110, 10));
  objects.push_back(Text("PastedShown", 110, 50));
  objects.push_back(Field("NumberExpected", 90, 0, "", "", "", "123"));
  objects.push_back(Text("ShownExpected", 210, 10, "123"));
  objects.push_back(Text("PastedExpected", 210, 50, "pasted"));
  objects.push_back(Text("TabbedExpected", 310, 50, "ab"));
  ObjectRecordSpec onNumber = Box(kScriptKind, "OnNumber", 400, 280, 10, 10);
  onNumber.hidden = onNumber.hiddenAtEntry = 1;
  onNumber.scripts[1] = DisplayScript({{"Shown", "N"}});
  ObjectRecordSpec onWords = Box(kScriptKind, "OnWords", 400, 280, 10, 10);
  onWords.hidden = onWords.hiddenAtEntry = 1;
  onWords.scripts[1] = DisplayScript({{"PastedShown", "Pasted$"}});
  objects.push_back(onNumber);
  objects.push_back(onWords);
  ObjectRecordSpec paragraph = Box(kParagraphKind, "Paragraph", 10, 120, 200, 80);
  paragraph.colors = {0x000000, 0xFFFFFF, 0x000000};
  for (int i = 1; i <= 20; ++i) paragraph.text += "Line " + std::to_string(i) + "\r\n";
  objects.push_back(paragraph);
  return s;
}

class InputOnScreen : public test::ChildPlayerTest {
 protected:
  // The bare player with `project` appended, started as a process of its own.
  void Start(const std::vector<uint8_t>& project) {
    test::ChildPlayerTest::Start(MakeStandalone("kovplayer", project, {}, kGuid), {}, HomeInConfig());
  }

  QImage Grab() const { return test::ChildPlayerTest::Grab(m_window); }

  // Polls the screen until `done` holds of a grab; returns whether it did.
  bool WaitForScreen(const std::function<bool(const QImage&)>& done) {
    return WaitForGrab(m_window, done, kScreenWaitMs);
  }

  void Click(int x, int y) {
    ASSERT_TRUE(test::XdoTool({"mousemove", "--sync", "--window", QString::number(m_window),
                               QString::number(x), QString::number(y)}));
    ASSERT_TRUE(test::XdoTool({"click", "1"}));
  }
  void Keys(const QStringList& keys) {
    QStringList arguments{"key", "--delay", "60"};
    arguments += keys;
    ASSERT_TRUE(test::XdoTool(arguments));
  }

  xcb_window_t m_window = 0;
};

QImage Area(const QImage& grab, QRect r) {
  return grab.copy(r);
}

TEST_F(InputOnScreen, TypingTabPasteAndParagraphScroll) {
  if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
  Start(ProjectStreamBytes(30, TypingProject()));
  test::XClient x;
  m_window = WaitForWindow(x, kTitle, kWindowWaitMs, true);
  ASSERT_NE(m_window, 0u) << m_player.readAll().toStdString();
  ASSERT_TRUE(WaitForScreen([](const QImage& g) { return g.width() >= 420 && g.height() >= 300; }));

  // "12a3" into the integer field: the letter is refused; Tab commits and moves on.
  Click(50, 20);
  Keys({"1", "2", "a", "3", "Tab"});
  const QSize field(88, 16);
  const bool fieldShows123 = WaitForScreen(
      [&](const QImage& g) { return test::SameMarks(g, QPoint(11, 11), QPoint(11, 51 + 40), field); });
  const bool variableShows123 = WaitForScreen(
      [&](const QImage& g) { return test::SameMarks(g, QPoint(110, 10), QPoint(210, 10), QSize(90, 20)); });
  EXPECT_TRUE(fieldShows123) << "the integer field does not show 123";
  EXPECT_TRUE(variableShows123) << "the commit script did not show the variable as 123";

  // Tab moved the focus to the text field, which takes what is typed next.
  Keys({"a", "b"});
  EXPECT_TRUE(WaitForScreen([&](const QImage& g) {
    return test::SameMarks(g, QPoint(110, 50), QPoint(310, 50), QSize(90, 20));
  })) << "the keys after Tab did not reach the next field";

  // What the test put on the X clipboard is pasted in place of the field's text. The
  // clipboard keys act on the field last pressed, not the one Tab reached, hence the click.
  const QString xclip = QStandardPaths::findExecutable("xclip");
  if (xclip.isEmpty()) {
    ADD_FAILURE() << "xclip is not installed: the paste was not tried";
  } else {
    // xclip reads the text, then stays in the background to serve the selection until
    // the server ends.
    ASSERT_EQ(QProcess::execute(
                  "sh", {"-c", "printf 'pasted' | '" + xclip + "' -selection clipboard -i >/dev/null 2>&1"}),
              0);
    Click(50, 60);
    Keys({"BackSpace", "BackSpace", "ctrl+v"});
    EXPECT_TRUE(WaitForScreen([&](const QImage& g) {
      return test::SameMarks(g, QPoint(110, 50), QPoint(210, 50), QSize(90, 20));
    })) << "the pasted text did not reach the field's variable";
  }

  // A click on the paragraph's down arrow scrolls its lines up; the strip is at its right.
  const QRect lines(12, 122, 150, 76);
  const QImage before = Area(Grab(), lines);
  Click(210 - 8, 200 - 8);
  EXPECT_TRUE(WaitForScreen([&](const QImage& g) { return Area(g, lines) != before; }))
      << "the paragraph did not scroll";

  EXPECT_EQ(m_player.state(), QProcess::Running) << m_player.readAll().toStdString();
}

}  // namespace
}  // namespace kov
