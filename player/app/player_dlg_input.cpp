// The main window's mouse and keys: presses, releases and moves handed to the pages, the
// click actions, the window drag and the image pan, the tooltip and the cursors, the
// right-button menu of input fields, key scripts and the input fields' keys.
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include "player/app/bubble.h"
#include "player/app/cursor_table.h"
#include "player/app/input_field_host.h"
#include "player/app/input_focus_wnd.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/player_input_hooks.h"
#include "player/app/player_window.h"
#include "player/pages/edit_line.h"
#include "player/pages/interaction_host.h"

namespace kov {

// Turns mouse and key events into page hit tests, plugin events, object scripts, page or project
// switches, and window or image drags. A press stores the hit object as page index, object id and
// project generation in m_input; moves and the release look it up again, because scripts and
// launches in between can free it. Page code calls back into the dialog through PageInputHost,
// while plugin, video, launch and menu requests go out through m_input.hooks. SetUpInput builds
// the field host, focus window and tooltip bubble, and code that uses them mostly tests for null
// first.
MainWindowInput::MainWindowInput() = default;
MainWindowInput::~MainWindowInput() = default;

namespace {

constexpr int kVkUp = 0x26;
constexpr int kVkDown = 0x28;
constexpr std::string_view kIfIdleTarget = "IF_IDLE";

// Plugins get positions measured from their own top left corner: with an object at left 100, top
// 50, a click at (130, 60) becomes (30, 10).
Point Relative(const CPageObject& o, Point p) {
  return {p.x - o.m_rect.left, p.y - o.m_rect.top};
}

// A kind outside this list, PLUGIN for one, keeps the page's cursor on hover even when its cursor
// field is set.
bool ShowsObjectCursor(ObjectKind k) {
  switch (k) {
    case ObjectKind::HOTSPOT:
    case ObjectKind::IMAGEBUTTON:
    case ObjectKind::TEXTBUTTON:
    case ObjectKind::TEXT:
    case ObjectKind::INPUTFIELD:
    case ObjectKind::IMAGE:
    case ObjectKind::RECTANGLE:
    case ObjectKind::CIRCLE:
    case ObjectKind::POLYGON:
    case ObjectKind::MATRIX:
    case ObjectKind::SHAPEDHOTSPOT:
      return true;
    default:
      return false;
  }
}

// Accepts null and gives null for other kinds or an edit line of another class, so callers can
// pass a hit test result straight in and test once.
CEditLine* EditLineOf(CPageObject* o) {
  return o && o->m_kind == ObjectKind::INPUTFIELD ? dynamic_cast<CEditLine*>(o->m_editLine.get()) : nullptr;
}

// The npos test matters: substr would throw on a string that is all white space, which must come
// out empty here.
std::string TrimLeft(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n\v\f");
  return first == std::string::npos ? std::string{} : s.substr(first);
}

}  // namespace

// The pages' view of the main window.
class CPlayerDlg::PageInputHost : public IInteractionHost {
 public:
  explicit PageInputHost(CPlayerDlg& dlg) : m_dlg(dlg) {}
  void InvalidateRect(const Rect& r) override { m_dlg.InvalidateRect(r); }
  // Null until SetUpInput has made the field host, although PageHost can hand out this interface
  // earlier.
  IEditLineHost* EditLineHost() override { return m_dlg.m_input.fieldHost.get(); }
  void ShowObject(CPage& page, CPageObject& object, bool hide, CPageManager* /*document*/) override {
    if (hide)
      m_dlg.m_window.Hooks().HideObject(page, object);
    else
      m_dlg.m_window.Hooks().ShowObject(page, object);
    // The repaint covers the outer rectangle grown by 2 on each side: 10,10 to 50,30 repaints 8,8
    // to 52,32.
    Rect r = object.GetOuterRect();
    InflateRect(r, 2, 2);
    m_dlg.InvalidateRect(r);
  }
  void StartFadeOut(CPage& page, CPageObject& object, double startValue) override {
    // A false result means that no fade was started, so the object is hidden at once instead of
    // staying visible.
    if (!m_dlg.m_input.hooks->StartFadeOut(page, object, startValue)) ShowObject(page, object, true, nullptr);
  }
  double VideoCommand(CPageObject& object, int command, double value) override {
    return m_dlg.m_input.hooks->VideoCommand(object, command, value);
  }
  uint32_t LaunchTarget(const std::string& target, const std::string& arguments, int action) override {
    return m_dlg.m_input.hooks->LaunchTarget(target, arguments, action);
  }
  void RunScript(CScript& script, std::string_view ownerName) override {
    script.m_ownerName = std::string(ownerName);
    m_dlg.m_window.Hooks().RunScript(script);
  }
  void SetNumberVariable(std::string_view name, double value) override {
    m_dlg.Evaluator().SetNumberVariable(name, value);
  }
  CPageObject* FindObjectByName(std::string_view name) override {
    return m_dlg.FindObjectByName(name, false);
  }
  void SetTimer(int id, int milliseconds) override { m_dlg.m_window.timers.SetTimer(id, milliseconds); }
  // The page argument is ignored because the dialog searches for the page that holds the object
  // itself.
  void SetPressedObject(CPage* /*page*/, CPageObject* object) override { m_dlg.SetPressedObject(object); }
  void TakeFocus() override {
    if (PlayerWindow* window = m_dlg.Window()) window->setFocus(Qt::OtherFocusReason);
  }

 private:
  CPlayerDlg& m_dlg;
};

// Null goes back to the built-in hooks: the ones SetUpInput made, or defaultHooks before that, so
// the pointer is non-null after this call. The dialog does not own hooks passed in; they must
// outlive their use here.
void CPlayerDlg::SetInputHooks(IInputHooks* hooks) {
  m_input.hooks = hooks ? hooks : m_input.ownHooks ? m_input.ownHooks.get() : &m_input.defaultHooks;
}

void CPlayerDlg::SetUpInput(PlayerWindow& window) {
  MainWindowInput& in = m_input;
  // Tested before ownHooks is replaced, since the assignment below destroys the previous object
  // and in.hooks may still point at it. Hooks installed from outside through SetInputHooks stay in
  // force.
  const bool ownInUse = in.hooks == &in.defaultHooks || in.hooks == in.ownHooks.get();
  in.ownHooks = std::make_unique<PlayerInputHooks>(*this);
  if (ownInUse) in.hooks = in.ownHooks.get();
  in.pageHost = std::make_unique<PageInputHost>(*this);
  InputFieldHostHooks fieldHooks;
  fieldHooks.invalidate = [this](const Rect& r) { InvalidateRect(r); };
  fieldHooks.commit = [this](CPageObject* field) {
    if (field) CommitInputField(*field);
  };
  // The target field is looked up when the hot key fires, not when the callback is set, so a field
  // that has gone by then is passed as null.
  fieldHooks.onHotKey = [this](int id) {
    if (m_input.fieldHost) DoClipboardHotKey(PressedObject(), *m_input.fieldHost, id);
  };
  in.fieldHost = std::make_unique<InputFieldHost>(&window, m_codePage, std::move(fieldHooks));
  in.focusWnd = std::make_unique<CInputFocusWnd>(&window, *this, m_codePage);
  // As an event filter the window sees the focus window's events before that widget handles them.
  in.focusWnd->installEventFilter(&window);
  in.bubble = std::make_unique<CBubble>();
  in.bubble->SetPointSize(10);
  in.bubble->Create(&window);
}

// Created on demand so that hit tests work before SetUpInput. SetUpInput later replaces the
// object, so do not keep the returned reference across that call.
IInteractionHost& CPlayerDlg::PageHost() {
  if (!m_input.pageHost) m_input.pageHost = std::make_unique<PageInputHost>(*this);
  return *m_input.pageHost;
}

// The old record is cleared first, so null, or an object found on no page, leaves nothing pressed.
// pressedPage keeps its old value then and means something only while hasPressed is set.
void CPlayerDlg::SetPressedObject(CPageObject* object) {
  m_input.hasPressed = false;
  m_input.pressedObject = kNoObject;
  if (object == nullptr) return;
  for (CPage* page : m_document.InputPages())
    if (page->FindNode(object)) {
      m_input.pressedPage = PageIndex(*page);
      m_input.pressedObject = object->m_id;
      m_input.pressedGeneration = m_projectGeneration;
      m_input.hasPressed = true;
      return;
    }
  // Second search, for an object on a page that InputPages leaves out.
  for (const auto& page : m_document.Pages())
    if (page->FindNode(object)) {
      m_input.pressedPage = PageIndex(*page);
      m_input.pressedObject = object->m_id;
      m_input.pressedGeneration = m_projectGeneration;
      m_input.hasPressed = true;
      return;
    }
}

// Index and id could match an unrelated object in another project, so a changed generation makes
// the record void. Null also results when the page or the object has since gone, and callers must
// test for it.
CPageObject* CPlayerDlg::PressedObject() const {
  if (!m_input.hasPressed || m_input.pressedGeneration != m_projectGeneration) return nullptr;
  CPage* page = PageAt(m_input.pressedPage);
  return page ? page->FindObjectById(m_input.pressedObject) : nullptr;
}

void CPlayerDlg::StopBubbleHover() {
  if (m_input.bubble) m_input.bubble->StopHover();
}

void CPlayerDlg::OnLButtonDown(unsigned flags, Point point) {
  CPageObject* object = m_document.HitTest(PageHost(), point.x, point.y);
  HandleMouseDown(flags, point, object);
}

void CPlayerDlg::HandleMouseDown(unsigned /*flags*/, Point point, CPageObject* object) {
  MainWindowInput& in = m_input;
  StopBubbleHover();
  SetPressedObject(object);
  in.pressPoint = point;
  if (object && object->m_kind == ObjectKind::IMAGE && object->IsImageScrollable() &&
      object->m_imageView.pan != 0) {
    in.imagePan = true;
    // The starting origin is kept so that OnMouseMove can compute each position from the press and
    // not add up small steps.
    in.panOrigin = object->m_imageView.origin;
  }
  PlayerWindow* window = Window();
  // A press on an empty spot drags the window if it has no caption, body dragging is on and no
  // video fills the screen. This path returns before focus is taken, so an input field's focus is
  // not touched here.
  if (!object && m_settings.caption == 0 && m_settings.dragByBody != 0 && in.fullScreenVideoCount == 0 &&
      window) {
    in.windowDrag = true;
    const QPoint cursor = QCursor::pos();
    // Replaces the client position with a screen position. The window moves under the pointer
    // during the drag, so client coordinates would shift along with it.
    in.pressPoint = {cursor.x(), cursor.y()};
    in.windowOrigin = {window->x(), window->y()};
    return;
  }
  in.paragraphDrag = false;
  if (in.focusWnd) in.focusWnd->TakeFocus();
  if (!object) return;
  if (object->m_paragraphDrag != 0) {
    in.paragraphDrag = true;
    // Shows the drag cursor at the press itself, without waiting for the first move.
    OnSetCursor();
  }
  if (object->m_kind == ObjectKind::TEXTBUTTON || object->m_kind == ObjectKind::IMAGEBUTTON)
    in.buttonCapture = true;
  if (object->m_kind == ObjectKind::MATRIX) SetMatrixCellVariables(*object, point);
  // The wish level decides what a plugin receives: above 0 the button events, above 1 also the
  // moves in OnMouseMove.
  if (object->m_kind == ObjectKind::PLUGIN && in.hooks->PluginWantsMouse(*object) > 0) {
    in.hooks->PluginMouse(*object, PluginMouseEvent::Down, Relative(*object, point));
    InvalidateRect(object->m_rect);
  }
  // Kept last because a script may delete the object; nothing here touches it afterwards.
  RunObjectScript(*object, object->m_pressScript);
}

// Called before the press script and again before the click script, so each reads the cell under
// its own event. Dragging from one cell to another leaves the release cell in MXCOL and MXROW.
void CPlayerDlg::SetMatrixCellVariables(CPageObject& matrix, Point point) {
  const auto [column, row] = matrix.MatrixCellFromPoint(point.x, point.y);
  Evaluator().SetNumberVariable("MXCOL", column);
  Evaluator().SetNumberVariable("MXROW", row);
}

void CPlayerDlg::OnLButtonDblClk(unsigned flags, Point point) {
  CPage* page = m_document.GetCurrentPage();
  CPageObject* object = page ? page->HitTest(point.x, point.y) : nullptr;
  if (CEditLine* line = EditLineOf(object)) {
    // The second press of a double click selects as a press does.
    line->OnMouseDown(m_input.fieldHost.get(), point.x, point.y, false);
    if (m_input.focusWnd) m_input.focusWnd->TakeFocus();
    return;
  }
  // The double click event stands in for the second press, so other objects get it as an ordinary
  // press and run their press script again.
  OnLButtonDown(flags, point);
}

void CPlayerDlg::OnLButtonUp(unsigned flags, Point point) {
  MainWindowInput& in = m_input;
  in.imagePan = false;
  if (in.windowDrag) {
    in.windowDrag = false;
    // A window drag began on no object, so its release is not a click and the pages are not told
    // of it.
    return;
  }
  StopBubbleHover();
  in.buttonCapture = false;

  // The press record is not cleared by the release: the clipboard hot keys of the field host read
  // it later to find their field.
  CPageObject* pressed = PressedObject();
  const ObjectId pressedId = pressed ? pressed->m_id : kNoObject;
  // Copied now because OnButtonUp can run handlers that record another press.
  const int pressedPage = in.pressedPage;
  int action = 0;
  std::string target;
  bool found = false;
  for (CPage* page : m_document.InputPages()) {
    int pageAction = 0;
    std::string pageTarget;
    CPageObject* released = page->OnButtonUp(PageHost(), point.x, point.y, true, pageAction, pageTarget);
    // A click needs press and release on the same object. PressedObject is asked again because
    // OnButtonUp may have removed the object, and the old pointer is compared with null but not
    // followed. Press A and release on B: found stays false, action stays 0 and no click script
    // runs.
    if (released != nullptr && pressed != nullptr && released == PressedObject()) {
      found = true;
      action = pageAction;
      target = pageTarget;
      break;
    }
  }
  // A page timer aimed at IF_IDLE counts as waiting for inactivity, so a completed click cancels
  // it. A release that completes no click leaves it running.
  if (found && m_pageTimerTarget == kIfIdleTarget && m_pageTimerAction != 0) {
    m_window.timers.KillTimer(kTimerPage);
    m_pageTimerAction = 0;
  }
  if (in.paragraphDrag) {
    in.paragraphDrag = false;
    OnSetCursor();
  }
  // The object, found again: a launch may have let other handlers run.
  CPage* page = found ? PageAt(pressedPage) : nullptr;
  CPageObject* object = page ? page->FindObjectById(pressedId) : nullptr;
  // The action is nonzero only after a completed click. Every case listed returns, so the plugin
  // event and the click script below belong to the remaining actions.
  switch (action) {
    case static_cast<int>(ObjectAction::kOpenProject):
      if (object && !target.empty()) OpenProjectFromClick(*object, target);
      return;
    case static_cast<int>(ObjectAction::kExit):
      OnOK();
      return;
    case static_cast<int>(ObjectAction::kFirstPage):
      // The fourth argument picks the page: 0 first, 1 last, 2 previous, 3 next, and -1 the page
      // named by the last argument.
      SwitchPage(flags, point.x, point.y, 0, {});
      return;
    case static_cast<int>(ObjectAction::kLastPage):
      SwitchPage(flags, point.x, point.y, 1, {});
      return;
    case static_cast<int>(ObjectAction::kNextPage):
      SwitchPage(flags, point.x, point.y, 3, {});
      return;
    case static_cast<int>(ObjectAction::kPreviousPage):
      SwitchPage(flags, point.x, point.y, 2, {});
      return;
    case static_cast<int>(ObjectAction::kGotoPage):
      SwitchPage(flags, point.x, point.y, -1, target);
      return;
    case static_cast<int>(ObjectAction::kMinimize):
      if (PlayerWindow* window = Window()) window->showMinimized();
      return;
    default:
      break;
  }
  if (!object) return;
  if (object->m_kind == ObjectKind::MATRIX) SetMatrixCellVariables(*object, point);
  if (object->m_kind == ObjectKind::PLUGIN && in.hooks->PluginWantsMouse(*object) > 0) {
    in.hooks->PluginMouse(*object, PluginMouseEvent::Up, Relative(*object, point));
    InvalidateRect(object->m_rect);
  }
  RunObjectScript(*object, object->m_clickScript);
}

void CPlayerDlg::OpenProjectFromClick(CPageObject& object, const std::string& target) {
  IMainWindowHooks& hooks = m_window.Hooks();
  const std::string path = ExpandPathMacros(target);
  const std::string& argument = object.Argument(2);
  const size_t comma = argument.find(',');
  // The start page is the text after the first comma, or the whole argument without one: "a,
  // Page3" and "Page3" both give "Page3". It is copied before the open because argument refers
  // into the object, which goes away with the old project.
  m_startup.pendingStartPage = TrimLeft(comma == std::string::npos ? argument : argument.substr(comma + 1));
  // A release inside a script's wait: opening now would free the script being run, so the
  // open waits for the deferred switch.
  if (hooks.RunDepth() > 0) {
    // The leave script runs now, while the page is still current; RunDeferredSwitch makes no such
    // call itself. pendingStartPage stays set on this path because the timer's switch reads it.
    if (CPage* current = m_document.GetCurrentPage()) m_documentHost.RunLeaveScript(*current);
    RequestProjectSwitch(path, m_startup.pendingStartPage);
    return;
  }
  hooks.BeginTransition();
  if (CPage* current = m_document.GetCurrentPage()) m_documentHost.RunLeaveScript(*current);
  if (OpenProjectFile(path)) {
    if (!m_startup.pendingStartPage.empty()) m_document.GotoPage(m_startup.pendingStartPage, true);
    m_document.CreatePluginObjects();
    // Placed before OnPageEntered and the enter script so that timers they start survive. A failed
    // open skips this block and so leaves the old project's timers alone here.
    KillPageAndScriptTimers();
    m_pageTimerAction = 0;
    hooks.OnPageEntered();
    // When no transition runs, nothing else here draws the new page, so the whole window is
    // repainted.
    if (!hooks.RunTransition()) Invalidate();
    hooks.RunPageEnterScript(1);
  }
  m_startup.pendingStartPage.clear();
}

void CPlayerDlg::OnMouseMove(unsigned flags, Point point) {
  MainWindowInput& in = m_input;
  PlayerWindow* window = Window();
  if (in.imagePan) {
    if (CPageObject* object = PressedObject()) {
      // New origin = old origin + pointer travel: origin 20, press at 100 and pointer at 130 give
      // 50. If the object has gone, moves are still swallowed until the release ends the pan.
      object->SetImageOrigin(in.panOrigin.x + point.x - in.pressPoint.x,
                             in.panOrigin.y + point.y - in.pressPoint.y);
      Invalidate();
    }
    return;
  }
  if (in.windowDrag) {
    if (window) {
      const QPoint cursor = QCursor::pos();
      // All values are screen coordinates: a window at 300 pressed at 500 moves to 320 when the
      // cursor reaches 520.
      window->move(cursor.x() + in.windowOrigin.x - in.pressPoint.x,
                   cursor.y() + in.windowOrigin.y - in.pressPoint.y);
    }
    return;
  }
  // Goes back to the page's cursor first; the hovered object's cursor is laid over it below.
  // Without this step an object's cursor would remain after the pointer left it.
  OnSetCursor();
  if (in.bubble) in.bubble->TrackMouse(point.x, point.y);
  CPageObject* object = m_document.HitTestHover(PageHost(), flags, point.x, point.y, true);
  if (!object) {
    StopBubbleHover();
    return;
  }
  if (object->TooltipFlag() != 0 && in.bubble) in.bubble->StartHover(point.x, point.y, object->TooltipText());
  const int cursor = object->Param(AnyObjectFields::kCursor);
  // The paragraph drag cursor has priority over the object's own.
  if (cursor > 0 && ShowsObjectCursor(object->m_kind) && window && !in.paragraphDrag)
    if (const QCursor* c = GetCursor(cursor)) window->setCursor(*c);
  if (object->m_kind == ObjectKind::PLUGIN && in.hooks->PluginWantsMouse(*object) > 1) {
    in.hooks->PluginMouse(*object, PluginMouseEvent::Move, Relative(*object, point));
    InvalidateRect(object->m_rect);
  }
}

// Order of choice: paragraph drag, then the current page's cursor, then the default. True means
// that a specific cursor was set.
bool CPlayerDlg::OnSetCursor() {
  PlayerWindow* window = Window();
  if (!window) return false;
  if (m_input.paragraphDrag) {
    // Built once, at the first drag, with its hot spot at (4, 8). If the resource image cannot be
    // had, the system's vertical size cursor serves instead.
    static const QCursor drag = [] {
      const QImage image = CursorResourceImage(kParagraphDragCursor);
      return image.isNull() ? QCursor(Qt::SizeVerCursor) : QCursor(QPixmap::fromImage(image), 4, 8);
    }();
    window->setCursor(drag);
    return true;
  }
  CPage* page = m_document.GetCurrentPage();
  if (const QCursor* c = page && page->m_cursor > 0 ? GetCursor(page->m_cursor) : nullptr) {
    window->setCursor(*c);
    return true;
  }
  window->unsetCursor();
  return false;
}

void CPlayerDlg::OnRButtonDown(unsigned /*flags*/, Point point) {
  CPage* page = m_document.GetCurrentPage();
  CPageObject* object = page ? page->HitTest(point.x, point.y) : nullptr;
  if (!object) return;
  if (object->m_kind == ObjectKind::PLUGIN && m_input.hooks->PluginWantsMouse(*object) > 0) {
    m_input.hooks->PluginMouse(*object, PluginMouseEvent::RightDown, Relative(*object, point));
    InvalidateRect(object->m_rect);
  }
  CEditLine* line = EditLineOf(object);
  // The menu opens just for a field that already has the focus; a right click does not give focus
  // to another one.
  if (!line || !line->Focused()) return;
  const Rect box = line->Box();
  if (!PtInRect(box, point)) return;
  SetPressedObject(object);
  line->OnMouseDown(m_input.fieldHost.get(), point.x, point.y, true);
  InvalidateRect(box);
  // Paints the new caret or selection before the menu's own event loop starts.
  if (PlayerWindow* window = Window()) window->PaintNow();
  page->m_interaction.focusedInputField = object->m_id;

  // Read after OnMouseDown, which may have moved the caret. Caret equal to anchor means nothing is
  // selected.
  const bool selection = line->Caret() != line->Anchor();
  const ObjectId id = object->m_id;
  const int command = RunInputFieldMenu(point, selection);
  // The menu ran its own loop: the field is found again.
  CPageObject* field = page == m_document.GetCurrentPage() ? page->FindObjectById(id) : nullptr;
  // The command is dropped if the current page changed or the field vanished while the menu was
  // open; 0 means that no entry was chosen.
  if (CEditLine* again = EditLineOf(field); again && command != 0 && m_input.fieldHost)
    again->DoClipboard(m_input.fieldHost.get(), command);
}

int CPlayerDlg::RunInputFieldMenu(Point point, bool selection) {
  PlayerWindow* window = Window();
  if (!window) return 0;
  QMenu menu(window);
  QAction* copy = menu.addAction(QString::fromUtf8("&Copy(رونوشت)\tCtrl+C"));
  QAction* cut = menu.addAction(QString::fromUtf8("&Cut(بريدن)\tCtrl+X"));
  menu.addAction(QString::fromUtf8("&Paste(چسباندن)\tCtrl+V"));
  copy->setEnabled(selection);
  cut->setEnabled(selection);
  QAction* chosen = m_input.hooks->TrackPopupMenu(menu, window->mapToGlobal(QPoint(point.x, point.y)));
  if (!chosen) return 0;
  if (chosen == copy) return kClipboardCopy;
  if (chosen == cut) return kClipboardCut;
  // Paste is whatever is left after the tests above, so a new menu entry needs its own test before
  // this line.
  return kClipboardPaste;
}

void CPlayerDlg::OnRButtonUp(unsigned /*flags*/, Point point) {
  CPage* page = m_document.GetCurrentPage();
  CPageObject* object = page ? page->HitTest(point.x, point.y) : nullptr;
  if (object && object->m_kind == ObjectKind::PLUGIN && m_input.hooks->PluginWantsMouse(*object) > 0) {
    m_input.hooks->PluginMouse(*object, PluginMouseEvent::RightUp, Relative(*object, point));
    InvalidateRect(object->m_rect);
  }
}

void CPlayerDlg::OnKillFocus() {
  // Outside desktop mode the field keeps its focus when the window loses the keyboard.
  if (m_settings.desktopMode) KillInputFocus();
}

void CPlayerDlg::OnKeyTransition(int virtualKey, bool down, bool autoRepeat) {
  if (autoRepeat || virtualKey == 0) return;
  if (down)
    m_input.heldKeys.insert(virtualKey);
  else
    m_input.heldKeys.erase(virtualKey);
}

// Releases that happen while another window is active do not arrive here. Without the reset an
// arrow key could count as held for good, and KeyName would report it for later keys.
void CPlayerDlg::OnDeactivated() {
  m_input.heldKeys.clear();
}

// Later steps override earlier ones: the character, then a held arrow, then the fixed names. Code
// 65 gives "A", but "LEFT" while Left is held; code 13 gives "ENTER" even then. An arrow gets its
// name from heldKeys alone, so OnKeyTransition must record it first: Up is code 38 and would
// otherwise come out as "&".
std::string CPlayerDlg::KeyName(int virtualKey) const {
  std::string name;
  if (virtualKey >= 32 && virtualKey <= 255) name.assign(1, static_cast<char>(virtualKey));
  const std::set<int>& held = m_input.heldKeys;
  if (held.count(kVkDown)) name = "DOWN";
  if (held.count(kVkUp)) name = "UP";
  if (held.count(kVkLeft)) name = "LEFT";
  if (held.count(kVkRight)) name = "RIGHT";
  switch (virtualKey) {
    case 8:
      name = "BACK";
      break;
    case 9:
      name = "TAB";
      break;
    case 13:
      name = "ENTER";
      break;
    case 27:
      name = "ESC";
      break;
    case 32:
      name = "SPACE";
      break;
    case 33:
      name = "PAGEUP";
      break;
    case 34:
      name = "PAGEDOWN";
      break;
    case 35:
      name = "END";
      break;
    case 36:
      name = "HOME";
      break;
    case 45:
      name = "INSERT";
      break;
    case 46:
      name = "DELETE";
      break;
    case 112:
      name = "F1";
      break;
    default:
      // The number pad's digits share the names of the main row: code 99 gives "3".
      if (virtualKey >= 96 && virtualKey <= 105) name.assign(1, static_cast<char>('0' + virtualKey - 96));
      break;
  }
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

bool CPlayerDlg::DispatchKey(int virtualKey, bool anyModifiers) {
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  const int shift = mods.testFlag(Qt::ShiftModifier) ? 1 : 0;
  const int ctrl = mods.testFlag(Qt::ControlModifier) ? 1 : 0;
  const int alt = mods.testFlag(Qt::AltModifier) ? 1 : 0;
  const std::string name = KeyName(virtualKey);
  CPage* page = m_document.GetCurrentPage();
  if (!page) return false;
  // The current page's key script wins over one on the master layer for the same key. With no
  // current page the master layer is not asked either. False tells the caller that the key was not
  // used.
  CPageObject* match = page->FindKeyScript(name, shift, ctrl, alt, anyModifiers);
  if (!match) match = m_document.MasterLayer().FindKeyScript(name, shift, ctrl, alt, anyModifiers);
  if (!match) return false;
  RunObjectScript(*match, match->m_clickScript);
  return true;
}

bool CPlayerDlg::RouteKeyToInput(int code, bool isCharacter) {
  if (m_input.bubble) m_input.bubble->Hide();
  CPage* page = m_document.GetCurrentPage();
  if (!page) return false;
  bool handled = false;
  CPageObject* field = page->RouteKeyToInput(handled, PageHost(), code, !isCharacter);
  if (!field) return false;
  // With a field to receive it, a character counts as used whatever handled says, and the text is
  // committed and painted at once. Other keys return handled as the page set it.
  if (isCharacter) {
    CommitInputField(*field);
    if (PlayerWindow* window = Window()) window->PaintNow();
    return true;
  }
  // Of the non-character keys just these two change the text, so caret movement causes no commit.
  if (handled && (code == kVkBack || code == kVkDelete)) CommitInputField(*field);
  return handled;
}

bool CPlayerDlg::FocusNextInput() {
  CPage* page = m_document.GetCurrentPage();
  if (!page || !page->FocusNextInput(PageHost())) return false;
  // The focus window takes the keyboard after the page has found a field; if there is none, the
  // keyboard focus stays where it was.
  if (m_input.focusWnd) m_input.focusWnd->TakeFocus();
  return true;
}

void CPlayerDlg::KillInputFocus() {
  if (CPage* page = m_document.GetCurrentPage()) page->KillInputFocus(PageHost());
}

// Afterwards PressedObject gives null, so a release that follows an earlier press completes no
// click, and a drag in progress stops. heldKeys is kept, as it describes the keyboard and not the
// project.
void CPlayerDlg::ForgetInputReferences() {
  m_input.hasPressed = false;
  m_input.pressedObject = kNoObject;
  m_input.imagePan = m_input.windowDrag = m_input.buttonCapture = m_input.paragraphDrag = false;
}

QAction* IInputHooks::TrackPopupMenu(QMenu& menu, const QPoint& globalPoint) {
  // exec runs a nested event loop until the menu closes, so timers and scripts can change the page
  // meanwhile. It returns null when the menu is dismissed.
  return menu.exec(globalPoint);
}

}  // namespace kov
