// The real player on an X server, driven as a user would drive it: the test appends a
// project to a copy of the bare player, starts it as a process of its own, sends real X
// events through XTest (xdotool) and reads what the player shows back from screen grabs.
// Every wait polls and ends as soon as the screen shows what it waits for; the limits are
// hang guards only, long enough for a sanitizer build on a busy machine.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/script_command_table.h"
#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

namespace kov::test {

inline constexpr int kWindowWaitMs = 30000;
inline constexpr int kScreenWaitMs = 30000;

inline constexpr int32_t kTextKind = 1;
inline constexpr int32_t kRectangleKind = 2;
inline constexpr int32_t kImageKind = 3;
inline constexpr int32_t kHotspotKind = 4;
inline constexpr int32_t kScriptKind = 17;
inline constexpr int32_t kTimerObjectKind = 28;

// Colours as a project stores them (0x00BBGGRR) and as a grab shows them (0xRRGGBB).
inline constexpr uint32_t Stored(QRgb shown) {
  return ((shown & 0xFF) << 16) | (shown & 0xFF00) | ((shown >> 16) & 0xFF);
}

// One script command: a command of the table by its name, or an assignment.
inline ScriptCommandSpec Command(std::string_view name, std::string target = {}, std::string argument = {}) {
  const ScriptCommandDef* def = FindScriptCommand(name);
  EXPECT_NE(def, nullptr) << name;
  ScriptCommandSpec c;
  c.id = def ? def->id : -1;
  c.target = std::move(target);
  c.argument = std::move(argument);
  return c;
}
inline ScriptCommandSpec Assignment(std::string text) {
  ScriptCommandSpec c;
  c.id = 99;
  c.argument = std::move(text);
  return c;
}
inline std::vector<uint8_t> Script(std::vector<ScriptCommandSpec> commands) {
  ScriptSpec script;
  script.commands = std::move(commands);
  return ScriptBytes(script);
}

// An object of `kind` filling the rectangle, in one colour where it has colours.
inline ObjectRecordSpec Box(int32_t kind, std::string name, int32_t left, int32_t top, int32_t width,
                            int32_t height, QRgb colour = 0) {
  ObjectRecordSpec o = NamedObject(kind, std::move(name), left, top);
  o.right = left + width;
  o.bottom = top + height;
  o.colors = {Stored(colour), Stored(colour), Stored(colour)};
  return o;
}

// A text object in black.
inline ObjectRecordSpec Text(std::string name, int32_t left, int32_t top, std::string text) {
  ObjectRecordSpec o = Box(kTextKind, std::move(name), left, top, 60, 24);
  o.text = std::move(text);
  return o;
}

inline QRgb PixelAt(const QImage& grab, int x, int y) {
  return grab.rect().contains(x, y) ? grab.pixel(x, y) & 0xFFFFFF : 0xFFFFFFFF;
}

class PlayerOnScreenTest : public ChildPlayerTest {
 protected:
  void SetUp() override {
    if (!HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
    ChildPlayerTest::SetUp();
  }

  // Starts a copy of the bare player with `project` appended, in the test's folder; waits
  // for its window (by title) and for the page colour at `probe`. False when either never
  // came.
  bool Start(const WindowSettingsSpec& project, QPoint probe, QRgb pageColour) {
    const std::string guid =
        "{" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + "}";
    ChildPlayerTest::Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), {}, guid), {},
                           HomeInConfig());
    if (HasFatalFailure()) return false;
    XClient x;
    m_window = WaitForWindow(x, project.title, kWindowWaitMs, true);
    // An unpainted window grabs black.
    return m_window != 0 &&
           WaitForScreen([&](const QImage& g) { return PixelAt(g, probe.x(), probe.y()) == pageColour; });
  }

  QImage Grab() const { return ChildPlayerTest::Grab(m_window); }

  // Polls the window until `done` holds of a grab, the player ends or the guard passes.
  bool WaitForScreen(const std::function<bool(const QImage&)>& done, int guardMs = kScreenWaitMs) {
    return WaitForGrab(m_window, done, guardMs);
  }

  // Moves and clicks in one xdotool run: the server takes the XTest events in order. (A
  // "--sync" move to where the pointer already is waits for a motion that never comes.)
  void Click(int x, int y) { ASSERT_TRUE(XdoTool({"mousemove", "--window", W(), N(x), N(y), "click", "1"})); }
  void MoveTo(int x, int y) { ASSERT_TRUE(XdoTool({"mousemove", "--window", W(), N(x), N(y)})); }
  // A press at one point and the release at another.
  void Drag(int x1, int y1, int x2, int y2) {
    ASSERT_TRUE(XdoTool({"mousemove", "--window", W(), N(x1), N(y1), "mousedown", "1", "mousemove",
                         "--window", W(), N(x2), N(y2), "mouseup", "1"}));
  }

  // Key presses one after the other, by their X names.
  void TypeKeys(const QStringList& keys) {
    QStringList arguments{"key", "--delay", "60"};
    arguments += keys;
    ASSERT_TRUE(XdoTool(arguments));
  }

  // Waits for the player to end by itself; false when it is still running at the guard.
  bool WaitForExit(int guardMs = kScreenWaitMs) { return m_player.waitForFinished(guardMs); }

  std::string Output() { return m_player.readAll().toStdString(); }

  xcb_window_t m_window = 0;

 private:
  static QString N(int v) { return QString::number(v); }
  QString W() const { return QString::number(m_window); }
};

}  // namespace kov::test
