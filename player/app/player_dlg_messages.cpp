// The main window's private messages as events posted to its window (each carries copies
// and ids, never a pointer that could dangle), web links, object event actions, the error
// variable, and the window-state changes.
#include <QCoreApplication>
#include <QEvent>

#include "platform/base/numbers.h"
#include "player/app/backdrop_wnd.h"
#include "player/pages/object_fields.h"
#include "player/app/link_action.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/app/queued_script_event.h"

namespace kov {

namespace {

// Qt hands out these four numbers at run time, once each while this file's constants are
// initialised. They can't be case labels, so HandlePrivateEvent tests them in an if chain.
const QEvent::Type kRunScriptTextEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kDeleteObjectEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kLinkActionEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kRedrawFrameEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct RunScriptTextEvent : QEvent {
  RunScriptTextEvent(std::string t, bool r) : QEvent(kRunScriptTextEvent), text(std::move(t)), report(r) {}
  // A launch's WAIT holds a copy and posts it again afterwards.
  RunScriptTextEvent* clone() const override { return new RunScriptTextEvent(*this); }
  std::string text;
  bool report;
};

struct DeleteObjectEvent : QEvent {
  DeleteObjectEvent(uint64_t g, int p, ObjectId i)
      : QEvent(kDeleteObjectEvent), generation(g), page(p), id(i) {}
  DeleteObjectEvent* clone() const override { return new DeleteObjectEvent(*this); }
  // The value of m_projectGeneration at posting time. DeleteObjectNow drops the request if the
  // number has changed since, so an old page index and id can't hit an object of another
  // generation.
  uint64_t generation;
  int page;  // CPlayerDlg::PageIndex
  ObjectId id;
};

struct LinkActionEvent : QEvent {
  LinkActionEvent(std::string t, bool l) : QEvent(kLinkActionEvent), text(std::move(t)), local(l) {}
  LinkActionEvent* clone() const override { return new LinkActionEvent(*this); }
  std::string text;
  // Tells OnLinkAction whether an action that needs a local origin may run.
  bool local;
};

// Names both the script variable and an optional object that shows the same number, see
// SetErrorVariable.
constexpr std::string_view kErrorVariable = "CBK_Error";

}  // namespace

void CPlayerDlg::PostRunScriptText(std::string text, bool reportErrors) {
  if (PlayerWindow* window = Window()) {
    // postEvent takes ownership and Qt deletes the event after delivery, so there is no delete
    // here. Without a window nothing is posted and the text is dropped.
    QCoreApplication::postEvent(window, new RunScriptTextEvent(std::move(text), reportErrors));
  }
}

void CPlayerDlg::PostDeleteObject(CPage& page, CPageObject& object) {
  if (PlayerWindow* window = Window()) {
    // Both references are turned into a generation, an index and an id now, while they are still
    // valid. The lookup back to an object happens only at delivery.
    QCoreApplication::postEvent(window,
                                new DeleteObjectEvent(m_projectGeneration, PageIndex(page), object.m_id));
  }
}

void CPlayerDlg::PostLinkAction(std::string text, bool localOrigin) {
  if (PlayerWindow* window = Window()) {
    QCoreApplication::postEvent(window, new LinkActionEvent(std::move(text), localOrigin));
  }
}

void CPlayerDlg::PostRunQueuedScript() {
  // The qualifier is needed: inside the class the plain name would find this member, which takes
  // no argument. HandlePrivateEvent passes the resulting event on to HandleRunQueuedScript.
  kov::PostRunQueuedScript(Window());
}

void CPlayerDlg::PostRedrawFrame() {
  if (PlayerWindow* window = Window()) QCoreApplication::postEvent(window, new QEvent(kRedrawFrameEvent));
}

// Returns true for an event that was dealt with here, even if it led to no action, and false for a
// type that none of the branches knows.
bool CPlayerDlg::HandlePrivateEvent(QEvent& event) {
  const QEvent::Type type = event.type();
  if (type == kRunScriptTextEvent) {
    const auto& e = static_cast<RunScriptTextEvent&>(event);
    RunScriptText(e.text, e.report);
  } else if (type == kDeleteObjectEvent) {
    const auto& e = static_cast<DeleteObjectEvent&>(event);
    if (m_executor.Depth() > 0) {
      // The object may own the script that runs (or waits) under us.
      m_pendingDeletions.push_back({e.generation, e.page, e.id});
    } else {
      DeleteObjectNow(e.generation, e.page, e.id);
    }
  } else if (type == kLinkActionEvent) {
    const auto& e = static_cast<LinkActionEvent&>(event);
    OnLinkAction(e.text, e.local);
  } else if (HandleRunQueuedScript(event, m_deferredScriptQueue)) {
  } else if (type == kRedrawFrameEvent) {
    // The setting and the rectangle are read at delivery, not at posting, so a border switched off
    // in between causes no redraw.
    if (m_settings.border) InvalidateBorderStrips(m_window.clientRect);
  } else {
    return false;
  }
  return true;
}

void CPlayerDlg::RunScriptText(std::string_view text, bool reportErrors) {
  // The script lives only until this method returns, so the hook must not keep a reference to it.
  CScript script;
  ScriptParseContext context;
  context.dialogs = &m_dialogs;
  context.expr = Evaluator().Environment();
  script.ParseText(text, reportErrors, context);
  m_window.Hooks().RunScript(script);
}

// Compares addresses, not names. The two master pages have index constants of their own; an
// ordinary page gets its position in Pages(), so the third one gives 2. PageAt is the inverse and
// must be changed together with this.
int CPlayerDlg::PageIndex(const CPage& page) const {
  if (&page == &m_document.MasterLayer()) return kMasterLayerIndex;
  if (&page == &m_document.MasterPage()) return kMasterPageIndex;
  const auto& pages = m_document.Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].get() == &page) return static_cast<int>(i);
  }
  return kNoPageIndex;
}

CPage* CPlayerDlg::PageAt(int index) const {
  if (index == kMasterLayerIndex) return &m_document.MasterLayer();
  if (index == kMasterPageIndex) return &m_document.MasterPage();
  const auto& pages = m_document.Pages();
  // With five pages, index 4 gives the last page and 5 gives null. A negative index that is not
  // one of the master constants also gives null.
  return index >= 0 && static_cast<size_t>(index) < pages.size() ? pages[static_cast<size_t>(index)].get()
                                                                 : nullptr;
}

void CPlayerDlg::DeleteObjectNow(uint64_t generation, int page, ObjectId id) {
  // A changed generation, a page that no longer exists and an unknown id all end in a null object
  // and a quiet return, so a late request does no harm.
  CPage* holder = generation == m_projectGeneration ? PageAt(page) : nullptr;
  CPageObject* object = holder ? holder->FindObjectById(id) : nullptr;
  if (!object) return;
  // The rectangle is copied and invalidated before the hook runs, because the object may be gone
  // afterwards. One extra pixel on each side turns 10..50 into 9..51.
  Rect r = object->m_rect;
  InflateRect(r, 1, 1);
  InvalidateRect(r);
  m_window.Hooks().DeleteObject(*holder, *object);
}

void CPlayerDlg::OnLinkAction(std::string_view text, bool localOrigin) {
  const LinkAction action = ParseLinkAction(text);
  // Stands before the switch so that it covers every kind of action. A refused link is ignored
  // without a message.
  if (action.NeedsLocalOrigin() && !localOrigin) return;
  switch (action.kind) {
    case LinkKind::Page:
      // SwitchPage goes by the position unless it is -1, and only then by the text.
      SwitchPage(0, -1, -1, action.position, action.text);
      break;
    case LinkKind::Script: {
      CPageObject* object = nullptr;
      // The search starts at index 1, so a leading "::" does not count as a page prefix.
      // "Page1::Button" is looked up in the whole document, "::Button" and "Button" on the current
      // page. An empty text is fine too, as find then returns npos.
      if (action.text.find("::", 1) != std::string::npos) {
        object = m_document.FindObject(action.text);
      } else if (CPage* page = m_document.GetCurrentPage()) {
        object = page->FindObject(action.text, true);
      }
      if (object) RunObjectScript(*object, object->m_clickScript);
      break;
    }
    case LinkKind::ScriptCode:
      RunScriptText(action.text, action.reportErrors);
      break;
    case LinkKind::None:
      break;
  }
}

void CPlayerDlg::DoObjectAction(int event, CPageObject& object) {
  if (!Window()) return;
  IMainWindowHooks& hooks = m_window.Hooks();
  // Codes without a case, such as 1 and 4, do nothing.
  switch (event) {
    case 2:
      if (CPage* page = m_document.GetCurrentPage()) hooks.HideObject(*page, object);
      break;
    case 3:
      SwitchPage(0, -1, -1, static_cast<int>(PagePosition::Next), {});
      break;
    case 5:
      RunObjectScript(object, object.m_pressScript);
      break;
    case 6:
      RunObjectScript(object, object.m_clickScript);
      break;
    case 7:
      RunObjectScript(object, object.Script(AnyObjectFields::kFourthScript));
      break;
    case 8:
      RunObjectScript(object, object.Script(AnyObjectFields::kFifthScript));
      // Tested after the script has run, so it sees the video window as the script left it.
      if (object.m_videoWindow) hooks.StopVideoWhenReady(object);
      break;
    default:
      break;
  }
}

void CPlayerDlg::SetErrorVariable(int code) {
  if (!Window()) return;
  Evaluator().SetNumberVariable(kErrorVariable, code);
  if (CPageObject* object = FindObjectByName(kErrorVariable, true)) {
    object->m_text = FormatInt(code);
    InvalidateRect(object->m_rect);
    // The new text can change the object's rectangle. The old area was invalidated above, and the
    // new one follows here; with only one of them, stale or missing pixels could remain.
    if (object->RecalcTextRect()) InvalidateRect(object->m_rect);
  }
}

Size CPlayerDlg::GetObjectValue(std::string_view name) {
  CPageObject* object = FindObjectByName(name, true);
  // This is the extent of the text, not the object's rectangle. An unknown name gives an empty
  // Size.
  return object ? object->GetTextExtent() : Size{};
}

void CPlayerDlg::OnWindowStateChange(int oldState, int newState) {
  PlayerWindow* window = Window();
  if (!window) return;
  const bool minimized = newState & Qt::WindowMinimized;
  // With a backdrop, both minimising and restoring return early and skip the border refresh at the
  // end.
  if (CBackdropWnd* backdrop = m_window.backdrop.get()) {
    if (minimized) {
      // The backdrop goes to the task bar in the window's place; the window comes back
      // as it was.
      m_wasMaximized = oldState & Qt::WindowMaximized;
      window->hide();
      backdrop->showMinimized();
      return;
    }
    if (oldState & Qt::WindowMinimized) {
      backdrop->showNormal();
      // A window that was maximised before it was minimised may come back with a plain state; it
      // is then maximised again. If the new state already has the flag, the call is left out. The
      // memory is cleared either way, so it serves one restore only.
      if (m_wasMaximized && !(newState & Qt::WindowMaximized)) window->showMaximized();
      m_wasMaximized = false;
      return;
    }
  }
  // The strips are invalidated at once and again through the posted event, which arrives after
  // this state change has been handled.
  if (!minimized && m_settings.border) {
    InvalidateBorderStrips(m_window.clientRect);
    PostRedrawFrame();
  }
}

void CPlayerDlg::OnSizing() {
  if (!m_settings.border) return;
  InvalidateBorderStrips(m_window.clientRect);
  PostRedrawFrame();
}

}  // namespace kov
