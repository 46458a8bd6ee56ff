// The main window's side of the input fields: the focus window's routing of keys and
// characters, the key table, the clipboard in the code page, and the clipboard shortcuts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "player/app/input_field_host.h"
#include "player/app/input_focus_wnd.h"
#include "player/app/virtual_keys.h"
#include "player/pages/edit_line.h"
#include "player/pages/page_object.h"

namespace kov {
namespace {

// One call as the owner saw it. The defaulted equality lets a test compare a whole recorded
// sequence, order included, and the flag keeps a key apart from a character with the same number.
struct Routed {
  int code;
  bool isCharacter;
  friend bool operator==(const Routed&, const Routed&) = default;
};

// Plays the owner of the input fields: it counts or stores each call, and nextTakes and
// handledKeys choose the answers the focus window gets, so one test can walk both branches.
class FakeOwner : public IInputFocusOwner {
 public:
  bool FocusNextInput() override {
    ++tabs;
    return nextTakes;
  }
  void KillInputFocus() override { ++kills; }
  bool RouteKeyToInput(int code, bool isCharacter) override {
    routed.push_back({code, isCharacter});
    // A character is reported as not handled whatever handledKeys says; the switch steers keys
    // alone.
    return !isCharacter && handledKeys;
  }
  bool nextTakes = true;
  bool handledKeys = true;
  int tabs = 0;
  int kills = 0;
  std::vector<Routed> routed;
};

// The main window: records the keys that reach it, Tab included (it moves no focus).
class MainWindow : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  // QWidget::event would try Tab as a focus change before keyPressEvent saw it, so key presses go
  // to the handler directly and every other event keeps the default path.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QWidget::event(event);
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// sendEvent delivers at once to the given widget, so the event can live on the stack and no widget
// needs the real keyboard focus.
void Press(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &event);
}

TEST(VirtualKeys, FromQtAndBack) {
  const struct {
    int qt, vk;
  } rows[] = {{Qt::Key_Backspace, 8}, {Qt::Key_Delete, 0x2E}, {Qt::Key_Left, 0x25}, {Qt::Key_Right, 0x27},
              {Qt::Key_Home, 0x24},   {Qt::Key_End, 0x23},    {Qt::Key_A, 'A'},     {Qt::Key_5, '5'},
              {Qt::Key_F2, 113},      {Qt::Key_Escape, 27},   {Qt::Key_Tab, 9},     {Qt::Key_unknown, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.qt);
    EXPECT_EQ(VirtualKeyFromQt(row.qt), row.vk);
  }
  // The result is modifier and key combined in one integer, the form a QKeySequence accepts. A
  // code without a Qt key gives 0, just as Qt::Key_unknown gives 0 the other way.
  EXPECT_EQ(QtKeyFromVirtualKey('C', kModControl), (Qt::ControlModifier | Qt::Key_C).toCombined());
  EXPECT_EQ(QtKeyFromVirtualKey(0x07, 0), 0);
}

TEST(InputFocusWnd, RoutesKeysThenTheirTextAsCodePageCharacters) {
  MainWindow main;
  FakeOwner owner;
  CInputFocusWnd focus(&main, owner, CodePage(1252));
  // Qt gives keyboard focus to visible widgets only, so the window is shown, but at one pixel and
  // transparent to the mouse.
  EXPECT_TRUE(focus.isVisibleTo(&main));
  EXPECT_EQ(focus.size(), QSize(1, 1));
  EXPECT_TRUE(focus.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(focus.focusPolicy(), Qt::StrongFocus);

  // A key the field handles is consumed and makes no character.
  Press(&focus, Qt::Key_Backspace, "\b");
  // Backspace carries the text "\b", which also has the number 8. A single entry with false shows
  // that the key was routed and its text dropped.
  EXPECT_EQ(owner.routed, (std::vector<Routed>{{8, false}}));
  EXPECT_TRUE(main.keys.empty());

  // Others go on to the main window, and their text reaches the field as characters.
  owner.handledKeys = false;
  owner.routed.clear();
  Press(&focus, Qt::Key_A, "a");
  Press(&focus, Qt::Key_E, QString::fromUtf8("\xC3\xA9"));            // é: 0xE9 in 1252
  Press(&focus, Qt::Key_unknown, QString::fromUtf8("\xE2\x82\xAC"));  // €: 0x80
  Press(&focus, Qt::Key_unknown, QString::fromUtf8("\xD0\xB6"));      // ж: not in 1252
  // Four presses give six entries: A and E give a key and a character, while the two unknown keys
  // have no virtual code and give only their character. The last is 256, outside the range of a
  // byte, so it can't be confused with a real character of the code page.
  EXPECT_EQ(owner.routed,
            (std::vector<Routed>{
                {'A', false}, {'a', true}, {'E', false}, {0xE9, true}, {0x80, true}, {256, true}}));
  EXPECT_EQ(main.keys.size(), 4u);

  // Tab moves to the next field and is consumed when one took it; Esc deactivates and
  // goes on.
  main.keys.clear();
  Press(&focus, Qt::Key_Tab, "\t");
  EXPECT_EQ(owner.tabs, 1);
  EXPECT_TRUE(main.keys.empty());
  // With no field to take the focus, the same Tab is left to the main window.
  owner.nextTakes = false;
  Press(&focus, Qt::Key_Tab, "\t");
  EXPECT_EQ(main.keys, (std::vector<int>{Qt::Key_Tab}));
  Press(&focus, Qt::Key_Escape, "\x1b");
  EXPECT_EQ(owner.kills, 1);
  EXPECT_EQ(main.keys.back(), Qt::Key_Escape);

  // Input-method text arrives as characters; losing the focus deactivates the fields.
  owner.routed.clear();
  // One commit event holds the whole string; it is split into characters, with no key entry before
  // them. The letter ü is 0xFC in 1252.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("x\xC3\xBC"));
  QApplication::sendEvent(&focus, &commit);
  EXPECT_EQ(owner.routed, (std::vector<Routed>{{'x', true}, {0xFC, true}}));
  // The event is sent by hand, so the check doesn't depend on a window system moving the focus.
  // The count is cumulative: Esc made it 1, this makes it 2.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&focus, &out);
  EXPECT_EQ(owner.kills, 2);
}

TEST(InputFieldClipboard, TextCrossesInTheCodePage) {
  const CodePage cp(1252);
  // The literal is broken before "e" because that is a hex digit: joined up, \x9Fe would be read
  // as one escape. The expected string below is split for the same reason.
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                        "e \xE2\x82\xAC\xD0\xB6"));
  // Here a letter missing from the code page becomes "?", where a typed one arrives as 256.
  EXPECT_EQ(ReadClipboardText(cp), std::string("Gr\xFC\xDF"
                                               "e \x80?"));
  WriteClipboardText(cp, "\xE9t\xE9");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
  QGuiApplication::clipboard()->clear();
  // A cleared clipboard gives no value at all, which callers can tell from an empty text.
  EXPECT_EQ(ReadClipboardText(cp), std::nullopt);
}

TEST(InputFieldHost, ShortcutsExistExactlyWhileAFieldIsActiveAndPasteIntoTheField) {
  QWidget window;
  window.resize(300, 200);
  std::vector<int> ids;
  std::vector<Rect> invalidated;
  int commits = 0;
  // The callbacks capture the vectors and the counter by reference, so those are declared first
  // and outlive the host.
  InputFieldHost host(&window, CodePage(1252),
                      {[&](const Rect& r) { invalidated.push_back(r); }, [&](CPageObject*) { ++commits; },
                       [&](int id) { ids.push_back(id); }});
  EXPECT_EQ(host.ClientWidth(), 300);

  CPageObject field;
  field.m_kind = ObjectKind::INPUTFIELD;
  auto line = std::make_unique<CEditLine>(&field);
  EditLineSettings s;
  s.clipboard = true;
  line->SetSettings(s);
  line->SetText("ab");
  // The raw pointer stays good after the move below, since moving a unique_ptr hands over
  // ownership and leaves the object in place.
  CEditLine* edit = line.get();
  field.m_editLine = std::move(line);

  EXPECT_FALSE(host.Keys().IsRegistered(1));
  edit->Activate(&host);
  const auto shortcuts = window.findChildren<QShortcut*>();
  ASSERT_EQ(shortcuts.size(), 3);
  for (QShortcut* sc : shortcuts) EXPECT_TRUE(sc->isEnabled());
  std::vector<QString> keys;
  for (QShortcut* sc : shortcuts) keys.push_back(sc->key().toString());
  // The order in which findChildren lists the shortcuts is no part of the check, so keys and,
  // further down, ids are sorted before comparing.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<QString>{"Ctrl+C", "Ctrl+V", "Ctrl+X"}));
  // Emitting the signal stands in for the key press, which would need an active window.
  for (QShortcut* sc : shortcuts) emit sc->activated();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));

  // The hot key's command goes to the pressed field.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\xC3\xA9"));
  DoClipboardHotKey(&field, host, kClipboardPaste);
  // Nothing of "ab" remains: the paste replaced the earlier text, and é came in as the single byte
  // 0xE9.
  EXPECT_EQ(edit->GetText(), "\xE9");
  EXPECT_EQ(commits, 1);
  // An object without an edit line, and no object at all, are both passed over: the commit count
  // stays at 1.
  CPageObject other;
  DoClipboardHotKey(&other, host, kClipboardPaste);
  DoClipboardHotKey(nullptr, host, kClipboardPaste);
  EXPECT_EQ(commits, 1);

  // Deactivating disables them, and activating again enables the same three.
  edit->Deactivate(&host);
  for (QShortcut* sc : window.findChildren<QShortcut*>()) EXPECT_FALSE(sc->isEnabled());
  EXPECT_FALSE(host.Keys().IsRegistered(1));
  edit->Activate(&host);
  // Still three children: the disabled shortcuts are kept and used again, so repeated activation
  // doesn't pile up new ones on the window.
  EXPECT_EQ(window.findChildren<QShortcut*>().size(), 3);
  EXPECT_TRUE(host.Keys().IsRegistered(3));

  // A command that ends the field's activity inside the shortcut's own signal.
  QShortcut* paste = nullptr;
  // Remembers the first host's Ctrl+V before a second host adds its own to the same window; the
  // later loop uses it to tell the two apart.
  for (QShortcut* sc : window.findChildren<QShortcut*>())
    if (sc->key().toString() == "Ctrl+V") paste = sc;
  ASSERT_NE(paste, nullptr);
  ids.clear();
  InputFieldHost* self = &host;
  CEditLine* target = edit;
  InputFieldHost ending(&window, CodePage(1252), {nullptr, nullptr, [&](int id) {
                                                    ids.push_back(id);
                                                    target->Deactivate(self);
                                                  }});
  // Switches the second host's shortcuts on directly, without a field being activated on it.
  ending.SetClipboardHotKeys(true);
  for (QShortcut* sc : window.findChildren<QShortcut*>())
    if (sc->key().toString() == "Ctrl+V" && sc != paste) emit sc->activated();
  // Exactly one command with id 2, the paste id, came through, and its handler took the first
  // host's keys away by deactivating the field there.
  EXPECT_EQ(ids, (std::vector<int>{2}));
  EXPECT_FALSE(host.Keys().IsRegistered(2));
}

}  // namespace
}  // namespace kov
