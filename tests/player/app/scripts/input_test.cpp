// The main window's mouse and keys on the offscreen platform: presses and releases with
// their click scripts and actions, hover targets, key names and key scripts, held arrows,
// the virtual-key table and the input fields' menu.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "player/app/input_focus_wnd.h"
#include "player/app/virtual_keys.h"
#include "player/pages/edit_line.h"
#include "player/pages/object_fields.h"
#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

constexpr int32_t kHotspotKind = 4;
constexpr int32_t kScriptKind = 17;
constexpr int32_t kVideoKind = 12;

class RecordingInputHooks : public IInputHooks {
 public:
  uint32_t LaunchTarget(const std::string& target, const std::string& argument, int mode) override {
    launches.push_back(target + "|" + argument + "|" + std::to_string(mode));
    return 7;
  }
  // Notes the labels instead of showing the menu, with " (off)" after a disabled entry. A negative
  // choose acts as a menu closed without a choice; an index past the end gives null as well, since
  // value() returns a default for it.
  QAction* TrackPopupMenu(QMenu& menu, const QPoint&) override {
    for (QAction* a : menu.actions())
      items.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
    return choose < 0 ? nullptr : menu.actions().value(choose);
  }
  std::vector<std::string> launches;
  std::vector<std::string> items;
  int choose = -1;
};

// Three hotspots stand in a row at x 10, 50 and 90, so the tests hit them at 15, 55 and 95 with y
// 15. Script objects keep the name of their key in hoverTarget. BACK is on both the page and the
// master layer, ESC on the layer only, and KeyEmpty has no key name, which makes the search order
// and the empty name testable.
WindowSettingsSpec ClickProject() {
  WindowSettingsSpec s = ThreePages();
  s.caption = 0;
  ObjectRecordSpec button = Object(kHotspotKind, "Button", 10, 10);
  button.reactsToMouse = 1;
  ObjectRecordSpec other = Object(kHotspotKind, "Other", 50, 10);
  other.reactsToMouse = 1;
  ObjectRecordSpec next = Object(kHotspotKind, "Next", 90, 10);
  next.reactsToMouse = 1;
  next.action = 9;
  ObjectRecordSpec hover = Object(kRectangleKind, "Tip", 10, 100);
  ObjectRecordSpec key = Object(kScriptKind, "KeyBack", 0, 0);
  key.hoverTarget = "BACK";
  ObjectRecordSpec down = Object(kScriptKind, "KeyDown", 0, 0);
  down.hoverTarget = "DOWN";
  ObjectRecordSpec q = Object(kScriptKind, "KeyQ", 0, 0);
  q.hoverTarget = "Q";
  ObjectRecordSpec empty = Object(kScriptKind, "KeyEmpty", 0, 0);
  s.document.pages[0].objects = {button, other, next, hover, key, down, q, empty};
  ObjectRecordSpec layerKey = Object(kScriptKind, "LayerBack", 0, 0);
  layerKey.hoverTarget = "BACK";
  ObjectRecordSpec layerEsc = Object(kScriptKind, "LayerEsc", 0, 0);
  layerEsc.hoverTarget = "ESC";
  s.document.masterLayer.objects = {layerKey, layerEsc};
  return s;
}

class InputTest : public ScriptWindowTest {
 protected:
  // Scripts are set on the loaded objects, not in the project, so they are lost if the project is
  // read again. Each one passes its object's name to Message, which turns the messages list into a
  // log of what ran and in what order.
  CPlayerDlg& OpenClicks() {
    CPlayerDlg& dlg = Open(ClickProject());
    dlg.SetInputHooks(&m_input);
    ObjectOf("Start", "Button").m_hoverTarget = "Tip";
    ObjectOf("Start", "Tip").m_hidden = 1;
    for (const char* name : {"Button", "Other", "Next"}) {
      SetScript(ObjectOf("Start", name).m_pressScript, std::string("Message(\"press ") + name + "\",\"\")");
      SetScript(ObjectOf("Start", name).m_clickScript, std::string("Message(\"click ") + name + "\",\"\")");
    }
    // Script objects run their click script when their key is found, so each gets a text that
    // tells a page's object from one of the master layer.
    for (CPage* page : {&Page("Start"), &Page("Master Layer")})
      for (auto& o : page->m_objects)
        if (o->m_kind == ObjectKind::SCRIPT)
          SetScript(o->m_clickScript, "Message(\"key " + o->m_name + "\",\"\")");
    return dlg;
  }
  RecordingInputHooks m_input;
};

TEST_F(InputTest, ClickScriptRunsOnlyForAReleaseOverThePressedObject) {
  CPlayerDlg& dlg = OpenClicks();
  // The press script runs at button down and the click script waits for the release, hence the
  // order of the two messages below.
  dlg.OnLButtonDown(kMkLButton, {15, 15});
  EXPECT_EQ(dlg.PressedObject(), &ObjectOf("Start", "Button"));
  dlg.OnLButtonUp(0, {15, 15});
  EXPECT_EQ(messages, (std::vector<std::string>{"press Button", "click Button"}));
  messages.clear();
  dlg.OnLButtonDown(kMkLButton, {15, 15});
  // Neither script of Other runs here: it was not the object pressed, so being under the release
  // is not enough.
  dlg.OnLButtonUp(0, {55, 15});  // on another object
  dlg.OnLButtonDown(kMkLButton, {15, 15});
  dlg.OnLButtonUp(0, {300, 190});  // on nothing
  EXPECT_EQ(messages, (std::vector<std::string>{"press Button", "press Button"}));
  EXPECT_EQ(ObjectOf("Start", "Button").m_mouseState, 2);  // left while pressed
  EXPECT_EQ(Current(), "Start");
  // The same pair of events on Next carries out its action as well, which leads from Start to
  // Second.
  dlg.OnLButtonDown(kMkLButton, {95, 15});
  dlg.OnLButtonUp(0, {95, 15});
  EXPECT_EQ(Current(), "Second");
}

TEST_F(InputTest, AReleaseOverThePressedObjectCancelsAnIdleTimer) {
  CPlayerDlg& dlg = OpenClicks();
  // The two clicks differ only in where the button is released. At x 55 the timer action survives;
  // at x 15, over the pressed object, it drops to 0.
  dlg.SetPageTimerAction(kPageTimerGoTo, "IF_IDLE");
  dlg.OnLButtonDown(kMkLButton, {15, 15});
  dlg.OnLButtonUp(0, {55, 15});
  EXPECT_EQ(dlg.PageTimerAction(), kPageTimerGoTo);
  dlg.OnLButtonDown(kMkLButton, {15, 15});
  dlg.OnLButtonUp(0, {15, 15});
  EXPECT_EQ(dlg.PageTimerAction(), 0);
}

// Without hooks of a test's own, the window's services do the work: the hover target
// fades on the page's fade timer, a press companion gives a video target its window, and
// a launch action reaches the launcher (whose failure shows its message).
TEST_F(InputTest, TheWindowsOwnServicesFadeDriveVideosAndLaunch) {
  // This test opens the project directly and not through OpenClicks, which would install the
  // recording hooks and keep the real services out.
  WindowSettingsSpec project = ClickProject();
  project.document.pages[0].objects.push_back(Object(kVideoKind, "Film", 150, 150));
  CPlayerDlg& dlg = Open(project);
  CPageObject& button = ObjectOf("Start", "Button");
  button.m_hoverTarget = "Tip";
  button.m_hoverMode = HoverTargetMode::kShowThenFade;
  CPageObject& tip = ObjectOf("Start", "Tip");
  tip.m_hidden = 1;
  tip.Word(kWordA) = 1;
  dlg.OnMouseMove(0, {15, 15});
  EXPECT_EQ(tip.m_hidden, 0);
  // Leaving the button starts the fade and does not hide the target at once, so m_hidden is still
  // 0 while m_fading is set and timer 1 runs.
  dlg.OnMouseMove(0, {200, 150});
  EXPECT_EQ(tip.m_hidden, 0);  // still there while it fades
  EXPECT_NE(tip.m_fading, 0);
  EXPECT_TRUE(dlg.WindowState().timers.IsRunning(1));

  CPageObject& other = ObjectOf("Start", "Other");
  other.m_clickTarget = "Film";
  other.m_clickMode = ClickTargetMode::kVideoPlay;
  dlg.OnLButtonDown(kMkLButton, {55, 15});
  dlg.OnLButtonUp(0, {55, 15});
  EXPECT_NE(ObjectOf("Start", "Film").m_videoWindow, nullptr);
  // Any other kind of target is given no video window.
  other.m_clickTarget = "Tip";
  dlg.OnLButtonDown(kMkLButton, {55, 15});
  dlg.OnLButtonUp(0, {55, 15});
  EXPECT_EQ(tip.m_videoWindow, nullptr);

  CPageObject& next = ObjectOf("Start", "Next");
  // This replaces the action that would have changed the page, so staying on Start below shows
  // that the new one was taken.
  next.m_action = ObjectAction::kRunProgram;
  next.Argument(1) = Path("no such program");
  // Cleared so that the one box counted below can only come from the failed launch.
  m_dialogs.Clear();
  dlg.OnLButtonDown(kMkLButton, {95, 15});
  dlg.OnLButtonUp(0, {95, 15});
  EXPECT_EQ(m_dialogs.boxes.size(), 1u);
  EXPECT_EQ(Current(), "Start");
}

TEST_F(InputTest, HoverShowsTheTargetAndPressedObjectGoesWithTheProject) {
  CPlayerDlg& dlg = OpenClicks();
  dlg.OnMouseMove(0, {15, 15});
  EXPECT_EQ(ObjectOf("Start", "Tip").m_hidden, 0);
  // No fade mode is set for this button, so the target is hidden again as soon as the mouse
  // leaves.
  dlg.OnMouseMove(0, {200, 150});
  EXPECT_EQ(ObjectOf("Start", "Tip").m_hidden, 1);
  dlg.OnLButtonDown(kMkLButton, {15, 15});
  ASSERT_NE(dlg.PressedObject(), nullptr);
  // Reading a project replaces the pages and their objects. A pressed object kept from before
  // would be a dangling pointer, and the release below would act on it.
  EXPECT_TRUE(dlg.Serialize(ProjectStreamBytes(30, ClickProject())));
  EXPECT_EQ(dlg.PressedObject(), nullptr);
  dlg.OnLButtonUp(0, {15, 15});  // nothing to act on
}

// A key goes by a fixed word, by its own character, or by the empty name when it has none, as 5
// and 16 do. 96 and 105 are the keypad's 0 and 9 and give plain digits. 113 gives "Q" and not a
// function key name; it is the character code of a small q as well as the virtual key of F2.
TEST_F(InputTest, KeyNames) {
  CPlayerDlg& dlg = OpenClicks();
  const struct {
    int vk;
    const char* name;
  } rows[] = {{8, "BACK"},      {9, "TAB"},  {13, "ENTER"}, {27, "ESC"},    {32, "SPACE"},  {33, "PAGEUP"},
              {34, "PAGEDOWN"}, {35, "END"}, {36, "HOME"},  {45, "INSERT"}, {46, "DELETE"}, {96, "0"},
              {105, "9"},       {112, "F1"}, {113, "Q"},    {'X', "X"},     {5, ""},        {16, ""}};
  for (const auto& row : rows) EXPECT_EQ(dlg.KeyName(row.vk), row.name) << row.vk;
  // 0x28 is the down arrow and 0x25 the left one. A held arrow replaces the name of a character
  // key such as X, and the arrow pressed last wins although the first was never released. BACK
  // keeps its own name.
  dlg.OnKeyTransition(0x28, true, false);
  EXPECT_EQ(dlg.KeyName('X'), "DOWN");
  dlg.OnKeyTransition(0x25, true, false);
  EXPECT_EQ(dlg.KeyName('X'), "LEFT");
  EXPECT_EQ(dlg.KeyName(8), "BACK");
  dlg.OnKeyTransition(0x25, false, true);  // a repeated release changes nothing
  EXPECT_EQ(dlg.KeyName('X'), "LEFT");
  // Losing activation forgets the held arrows. Their releases may go to another window, and X
  // would otherwise stay "LEFT".
  dlg.OnDeactivated();
  EXPECT_EQ(dlg.KeyName('X'), "X");
}

TEST_F(InputTest, KeyScriptsPageBeforeMasterLayer) {
  CPlayerDlg& dlg = OpenClicks();
  // BACK exists on the page and on the master layer; only the page's script appears in the
  // messages. ESC in the next line has no match on the page, so the search goes on to the layer.
  EXPECT_TRUE(dlg.DispatchKey(8, true));
  EXPECT_TRUE(dlg.DispatchKey(27, true));
  EXPECT_TRUE(dlg.DispatchKey(113, true));
  EXPECT_TRUE(dlg.DispatchKey(3, true));  // a control code looks for the empty name
  EXPECT_FALSE(dlg.DispatchKey('Z', true));
  EXPECT_FALSE(dlg.DispatchKey(8, false));  // the trigger is off
  dlg.OnKeyTransition(0x28, true, false);
  // No script is named X. With the down arrow held the key is looked up as "DOWN", which finds
  // KeyDown.
  EXPECT_TRUE(dlg.DispatchKey('X', true));
  EXPECT_EQ(messages, (std::vector<std::string>{"key KeyBack", "key LayerEsc", "key KeyQ", "key KeyEmpty",
                                                "key KeyDown"}));
}

TEST_F(InputTest, KeysThroughTheWindow) {
  CPlayerDlg& dlg = OpenClicks();
  PlayerWindow* window = dlg.Window();
  // What the keyboard sends asks for the states the script names.
  ObjectOf("Start", "KeyBack").FlagWord(ScriptObjectFields::kKeyTrigger) = 1;
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &backspace);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &tab);
  // Three events, one message: the release does not run the script again, and no script is named
  // TAB.
  EXPECT_EQ(messages, (std::vector<std::string>{"key KeyBack"}));
  // The focus window's keys pass the key scripts too, once.
  messages.clear();
  QWidget* focus = dlg.Input().focusWnd.get();
  ASSERT_NE(focus, nullptr);
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(focus, &again);
  // A single entry matters here, because a key handled by the focus window and then passed on
  // could run the script twice.
  EXPECT_EQ(messages, (std::vector<std::string>{"key KeyBack"}));
}

TEST_F(InputTest, MouseEventsReachTheHandlers) {
  CPlayerDlg& dlg = OpenClicks();
  PlayerWindow* window = dlg.Window();
  const QPointF at(15, 15);
  QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  // A release names the button that changed but reports no button as still down, so the last
  // button argument is NoButton where the press had LeftButton.
  QMouseEvent up(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(window, &up);
  EXPECT_EQ(messages, (std::vector<std::string>{"press Button", "click Button"}));
}

TEST_F(InputTest, RightClickInAnActiveFieldOffersTheClipboardMenu) {
  WindowSettingsSpec project = ClickProject();
  ObjectRecordSpec field = Object(kInputFieldKind, "Field", 150, 50);
  field.reactsToMouse = 1;
  project.document.pages[0].objects.push_back(field);
  CPlayerDlg& dlg = Open(project);
  dlg.SetInputHooks(&m_input);
  CPageObject& object = ObjectOf("Start", "Field");
  auto line = std::make_unique<CEditLine>(&object);
  CEditLine& edit = *line;
  // The line moves into the object, but edit stays valid, since moving a unique_ptr does not move
  // what it points to.
  object.m_editLine = std::move(line);
  edit.SetText("abc");
  edit.SetBox({150, 50, 170, 70});
  // Not active: no menu.
  dlg.OnRButtonDown(kMkRButton, {155, 55});
  EXPECT_TRUE(m_input.items.empty());
  edit.Activate(nullptr);
  // Start and end are equal, so nothing is selected: Copy and Cut are off while Paste stays on.
  edit.SetSelection(1, 1);
  dlg.OnRButtonDown(kMkRButton, {155, 55});
  EXPECT_EQ(m_input.items,
            (std::vector<std::string>{"&Copy(رونوشت)\tCtrl+C (off)", "&Cut(بريدن)\tCtrl+X (off)",
                                      "&Paste(چسباندن)\tCtrl+V"}));
  // The right button also makes the field the pressed object and gives it the page's input focus,
  // as the two checks show.
  EXPECT_EQ(dlg.PressedObject(), &object);
  EXPECT_EQ(Page("Start").m_interaction.focusedInputField, object.m_id);
  m_input.items.clear();
  // Now all three letters of "abc" are selected, which turns Copy on.
  edit.SetSelection(0, 3);
  dlg.OnRButtonDown(kMkRButton, {155, 55});
  EXPECT_EQ(m_input.items[0], "&Copy(رونوشت)\tCtrl+C");
  // Outside the box: no menu.
  m_input.items.clear();
  dlg.OnRButtonDown(kMkRButton, {300, 190});
  EXPECT_TRUE(m_input.items.empty());
}

TEST(VirtualKeys, QtKeysAsVirtualKeys) {
  // The keypad flag changes the result: the digit 5 is 53 in the main block and 96 + 5 = 101 on
  // the keypad. Function keys count up from 112, so F24 is 112 + 23 = 135. Shifted characters give
  // the key they share on a US keyboard, such as 191 for the question mark. 0 means that there is
  // no virtual key, as for the keypad's plus and for an accented letter.
  const struct {
    int qt;
    bool keypad;
    int vk;
  } rows[] = {
      {Qt::Key_A, false, 'A'},
      {Qt::Key_Z, false, 'Z'},
      {Qt::Key_5, false, '5'},
      {Qt::Key_5, true, 101},
      {Qt::Key_0, true, 96},
      {Qt::Key_F1, false, 112},
      {Qt::Key_F24, false, 135},
      {Qt::Key_Left, false, 37},
      {Qt::Key_Down, true, 40},
      {Qt::Key_Backspace, false, 8},
      {Qt::Key_Tab, false, 9},
      {Qt::Key_Enter, true, 13},
      {Qt::Key_Shift, false, 16},
      {Qt::Key_Control, false, 17},
      {Qt::Key_Alt, false, 18},
      {Qt::Key_Escape, false, 27},
      {Qt::Key_Space, false, 32},
      {Qt::Key_PageUp, false, 33},
      {Qt::Key_PageDown, false, 34},
      {Qt::Key_End, false, 35},
      {Qt::Key_Home, false, 36},
      {Qt::Key_Insert, false, 45},
      {Qt::Key_Delete, false, 46},
      {Qt::Key_Semicolon, false, 186},
      {Qt::Key_Plus, false, 187},
      {Qt::Key_Comma, false, 188},
      {Qt::Key_Minus, false, 189},
      {Qt::Key_Period, false, 190},
      {Qt::Key_Question, false, 191},
      {Qt::Key_QuoteLeft, false, 192},
      {Qt::Key_BracketLeft, false, 219},
      {Qt::Key_Bar, false, 220},
      {Qt::Key_BraceRight, false, 221},
      {Qt::Key_Apostrophe, false, 222},
      {Qt::Key_Plus, true, 0},
      {Qt::Key_Eacute, false, 0},
  };
  // A mismatch prints the Qt key in hexadecimal, the form in which Qt's own header lists its
  // special keys.
  for (const auto& row : rows)
    EXPECT_EQ(VirtualKeyOfKeyEvent(row.qt, row.keypad), row.vk) << std::hex << row.qt;
}

}  // namespace
}  // namespace kov
