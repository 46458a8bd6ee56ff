// What a page does with the mouse and the keys: the object under the point, hover
// targets, the press and the release, menus, key scripts and the input focus. Objects
// are remembered by id and found again after every call that may run a script.
#include <cstdio>
#include <string>

#include "player/pages/edit_line.h"
#include "player/pages/interaction_host.h"
#include "player/pages/page.h"
#include "player/pages/paragraph_layout.h"

namespace kov {

// Changes one flag and redraws the object; unlike CPage::ShowObject it does not reach group
// members or timers.
void IInteractionHost::ShowObject(CPage& /*page*/, CPageObject& object, bool hide,
                                  CPageManager* /*document*/) {
  object.m_hidden = hide ? 1 : 0;
  Rect r = object.GetOuterRect();
  InflateRect(r, 2, 2);
  InvalidateRect(r);
}

// Here the object is hidden at once and the start value is not used.
void IInteractionHost::StartFadeOut(CPage& page, CPageObject& object, double /*startValue*/) {
  ShowObject(page, object, true, nullptr);
}

namespace {

constexpr std::string_view kMenuPrefix = "CBK_Menu";
constexpr std::string_view kReturnValueName = "CBK_ReturnVal";

// Gives null for a null object, an object without a line and a line of another type, so callers
// need only one test.
CEditLine* EditLineOf(const CPageObject* o) {
  return o ? dynamic_cast<CEditLine*>(o->m_editLine.get()) : nullptr;
}

void Unite(Rect& d, const Rect& r) {
  Rect out;
  UnionRect(out, d, NormalizeRect(r));
  d = out;
}

void Invalidate(IInteractionHost& wnd, Rect r, int grow = 2) {
  // Ordered edges come first, because growing a rectangle with swapped edges would shrink it: left
  // 50 and right 10 would become 48 and 12. In order, 10 to 50 grows to 8 to 52.
  r = NormalizeRect(r);
  if (grow != 0) InflateRect(r, grow, grow);
  wnd.InvalidateRect(r);
}

bool ShowsPressedLook(const CPageObject& o) {
  return o.m_kind == ObjectKind::IMAGEBUTTON || o.m_kind == ObjectKind::TEXT ||
         o.m_kind == ObjectKind::TEXTBUTTON;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\v\f");
  // Text made only of white space has no first character to keep and becomes empty.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(first, last - first + 1);
}

// "NEW_WINDOW" alone or followed by a comma, in any case.
bool NamesNewWindow(const std::string& s) {
  if (s.size() < 10) return false;
  std::string head = s.substr(0, 10);
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The character after the word decides: new_window,800 is accepted, NEW_WINDOWS is not.
  return head == "NEW_WINDOW" && (s.size() == 10 || s[10] == ',');
}

}  // namespace

// The walk goes on to the end and the last hit wins, because later objects lie on top of earlier
// ones.
CPageObject* CPage::HitTest(int x, int y) const {
  CPageObject* found = nullptr;
  for (const auto& o : m_objects) {
    if (o->m_kind == ObjectKind::GROUP || o->m_hidden != 0) continue;
    // A paragraph counts even without the mouse flag, since its scroll bar must take clicks. So
    // does a scrollable image with panning on.
    const bool reacts = o->m_kind == ObjectKind::PARAGRAPH || o->m_reactsToMouse != 0 ||
                        (o->m_kind == ObjectKind::IMAGE && o->IsImageScrollable() && o->m_imageView.pan != 0);
    if (reacts && o->HitTest(x, y, 0, true)) found = o.get();
  }
  return found;
}

// Moves the hover state from the object last under the pointer to the new one. The areas that
// change are gathered in one rectangle and redrawn at the end. An input field takes the move
// itself and bypasses this bookkeeping.
CPageObject* CPage::OnMouseMove(IInteractionHost& wnd, unsigned keyFlags, int x, int y,
                                CPageManager* /*document*/, bool runHoverScripts) {
  PageInteractionState& st = m_interaction;
  CPageObject* obj = HitTest(x, y);
  if (obj != nullptr && obj->m_kind == ObjectKind::INPUTFIELD) {
    if (CEditLine* line = EditLineOf(obj)) line->OnMouseMove(wnd.EditLineHost(), x, y, keyFlags);
    return obj;
  }
  if (st.thumbDrag != 0) {
    CPageObject* held = FindObjectById(st.lastPressed);
    if (held != nullptr && held->m_kind == ObjectKind::PARAGRAPH)
      held->DragParagraphThumb(x, y - st.thumbDragOffset, wnd);
    // While the thumb is dragged, the objects passed over must not light up, so the pointer counts
    // as being over nothing.
    obj = nullptr;
  }
  CPageObject* under = FindObjectById(st.underMouse);
  CPageObject* shown = FindObjectById(st.shownHoverTarget);
  Rect d{};

  // The hover target of the object being left.
  auto leaveTarget = [&] {
    // The mode belongs to the object being left, so this must run while `under` still names it.
    // With no such object the target is treated as shown only while over. In modes other than the
    // two handled here, the target is forgotten but stays as it is.
    if (shown == nullptr) return false;
    bool changed = false;
    const auto mode = under ? under->m_hoverMode : HoverTargetMode::kShowWhileOver;
    if (mode == HoverTargetMode::kShowWhileOver) {
      wnd.ShowObject(*this, *shown, true, nullptr);
      Unite(d, shown->m_rect);
      InflateRect(d, 1, 1);
      changed = true;
    } else if (mode == HoverTargetMode::kShowThenFade) {
      wnd.StartFadeOut(*this, *shown, static_cast<double>(shown->Word(kWordA)));
    }
    st.shownHoverTarget = kNoObject;
    return changed;
  };

  if (obj == nullptr) {
    bool changed = false;
    if (under != nullptr) {
      under->SetButtonState(0);
      Unite(d, under->m_rect);
      changed = true;
    }
    // The call stands first on purpose: after a true `changed` the || would skip it and the target
    // would stay on show.
    changed = leaveTarget() || changed;
    st.underMouse = kNoObject;
    if (changed) Invalidate(wnd, d);
    return nullptr;
  }
  // Movement within the same object ends here, so a hover script runs once per entry and not at
  // every move.
  if (obj == under) return obj;

  // With the button still down, the object entered takes the pressed look at once.
  obj->SetButtonState(st.pressed != 0 ? 2 : 1);
  if (under != nullptr) {
    under->SetButtonState(0);
    Unite(d, under->m_rect);
    Unite(d, obj->m_rect);
    leaveTarget();
  } else {
    Unite(d, obj->m_rect);
  }
  // Stored before the calls below, so a script that they run already meets the new state.
  st.underMouse = obj->m_id;

  const ObjectId objId = obj->m_id;
  // While a click target waits for the release, hovering must not bring up another one.
  if (!obj->m_hoverTarget.empty() && st.temporaryClickTarget1 == kNoObject) {
    if (CPageObject* target = FindObject(obj->m_hoverTarget, false)) {
      const int mode = static_cast<int>(obj->m_hoverMode);
      if (mode >= 0 && mode < 4) {
        // Of the modes 0 to 3 only kHide hides the target; the other three show it and differ in
        // what happens on leaving.
        wnd.ShowObject(*this, *target, mode == static_cast<int>(HoverTargetMode::kHide), nullptr);
        st.shownHoverTarget = target->m_id;
        Unite(d, target->m_rect);
      } else if (mode == static_cast<int>(HoverTargetMode::kRunClickScript) && runHoverScripts) {
        // A copy, so the name lasts even if the script deletes the target.
        const std::string owner = target->m_name;
        wnd.RunScript(target->m_clickScript, owner);
      }
    }
  }
  InflateRect(d, 1, 1);
  Invalidate(wnd, d);
  // Looked up again because a script may have deleted the object; the result is null then.
  return FindObjectById(objId);
}

CPageObject* CPage::OnButtonDown(IInteractionHost& wnd, int x, int y, CPageManager* document) {
  PageInteractionState& st = m_interaction;
  // Menus close before the hit test, because hiding them can change which object lies under the
  // point.
  CloseMenus(wnd, x, y);
  CPageObject* obj = HitTest(x, y);
  st.thumbDrag = 0;
  st.lastPressed = obj ? obj->m_id : kNoObject;
  // A press anywhere but on the focused field ends its editing, empty space included.
  if (st.focusedInputField != kNoObject && (obj == nullptr || obj->m_id != st.focusedInputField)) {
    if (CEditLine* line = EditLineOf(FindObjectById(st.focusedInputField)))
      line->Deactivate(wnd.EditLineHost());
    st.focusedInputField = kNoObject;
  }
  if (obj == nullptr) {
    st.pressed = 0;
    return nullptr;
  }
  if (obj->m_kind == ObjectKind::PARAGRAPH) {
    if (auto* layout = dynamic_cast<CParagraphLayout*>(obj->m_paragraphLayout.get())) {
      // The distance from the thumb's top to the pointer, which OnMouseMove subtracts during a
      // drag.
      st.thumbDragOffset = y - layout->m_thumb.top;
      st.thumbDrag = obj->ClickParagraphScrollBar(x, y, wnd);
      // Lets OnTimer find the paragraph and repeat its scrolling while the button is held.
      st.heldParagraph = obj->m_id;
    }
  } else if (obj->m_kind == ObjectKind::INPUTFIELD) {
    if (CEditLine* line = EditLineOf(obj)) {
      line->OnMouseDown(wnd.EditLineHost(), x, y, false);
      st.focusedInputField = obj->m_id;
    }
    // A field leaves here, so its click targets and the pressed state below are not used.
    return obj;
  }

  obj->SetButtonState(2);
  st.pressed = 1;
  // The point within the object: a press at (130,75) on an object at (100,50) gives (30,25).
  st.pressOffset = {x - obj->m_rect.left, y - obj->m_rect.top};
  if (ShowsPressedLook(*obj)) Invalidate(wnd, obj->m_rect);

  CPageObject* shown = FindObjectById(st.shownHoverTarget);
  auto video = [&](CPageObject& target, ClickTargetMode mode) {
    switch (mode) {
      case ClickTargetMode::kVideoPlay:
        wnd.VideoCommand(target, kVideoPlay, 0);
        break;
      case ClickTargetMode::kVideoStop:
        wnd.VideoCommand(target, kVideoStop, 0);
        break;
      case ClickTargetMode::kVideoPause:
        wnd.VideoCommand(target, kVideoPause, 0);
        break;
      case ClickTargetMode::kVideoStepForward:
        wnd.VideoCommand(target, kVideoStep, 1);
        break;
      case ClickTargetMode::kVideoStepBack:
        wnd.VideoCommand(target, kVideoStep, 0);
        break;
      case ClickTargetMode::kVideoRateDouble:
      case ClickTargetMode::kVideoRateHalf: {
        // Scaling starts from the current rate, so repeated clicks add up: doubling takes 1.0 to
        // 2.0 and then to 4.0.
        const double rate = wnd.VideoCommand(target, kVideoGetRate, 0);
        wnd.VideoCommand(target, kVideoSetRate,
                         rate * (mode == ClickTargetMode::kVideoRateDouble ? 2.0 : 0.5));
        break;
      }
      default:
        break;
    }
  };
  // Shows, hides or toggles `target` by `mode`; true when the mode was one of those.
  auto showHide = [&](CPageObject& target, ClickTargetMode mode, ObjectId& temporary, bool hasSecond) {
    switch (mode) {
      case ClickTargetMode::kShowWhileHeld:
        // The old id is cleared before the call and the new one is set after it, so code run by
        // ShowObject does not meet a stale target. OnButtonUp hides the object whose id is left
        // here.
        temporary = kNoObject;
        wnd.ShowObject(*this, target, false, document);
        temporary = target.m_id;
        return true;
      case ClickTargetMode::kShow:
        temporary = kNoObject;
        wnd.ShowObject(*this, target, false, document);
        return true;
      case ClickTargetMode::kHideUntilRelease:
        temporary = kNoObject;
        // With a second target, the first is hidden at the press. Without one it stays as it is,
        // and the remembered id makes OnButtonUp hide it at the release.
        if (hasSecond)
          wnd.ShowObject(*this, target, true, document);
        else
          temporary = target.m_id;
        return true;
      case ClickTargetMode::kToggle:
        temporary = kNoObject;
        // The argument means hide, so an object now on show is hidden and a hidden one is shown.
        wnd.ShowObject(*this, target, target.m_hidden == 0, document);
        return true;
      default:
        return false;
    }
  };

  if (!obj->m_clickTarget.empty()) {
    if (CPageObject* target = FindObject(obj->m_clickTarget, false)) {
      if (showHide(*target, obj->m_clickMode, st.temporaryClickTarget1, !obj->m_secondClickTarget.empty())) {
        Rect d = NormalizeRect(target->m_rect);
        if (shown != nullptr) {
          // The hover target gives way to the click target. Its id stays in shownHoverTarget,
          // which lets OnButtonUp bring it back after a temporary target.
          wnd.ShowObject(*this, *shown, true, document);
          Unite(d, shown->m_rect);
        }
        Invalidate(wnd, d);
      } else {
        video(*target, obj->m_clickMode);
      }
    }
  }
  if (!obj->m_secondClickTarget.empty()) {
    if (CPageObject* second = FindObject(obj->m_secondClickTarget, false)) {
      const ClickTargetMode mode = obj->m_secondClickMode;
      // Nothing is hidden at the press; OnButtonUp hides the object through this id.
      if (mode == ClickTargetMode::kHideUntilRelease) {
        st.temporaryClickTarget2 = second->m_id;
        Invalidate(wnd, second->m_rect);
      } else if (showHide(*second, mode, st.temporaryClickTarget2, false)) {
        Invalidate(wnd, second->m_rect);
      } else {
        if (mode == ClickTargetMode::kVideoPlay) wnd.TakeFocus();
        video(*second, mode);
      }
    }
  }
  return obj;
}

// Menus are told by the prefix of their names. One stays open if the point lies in it or if the
// object pressed has it as its click target. Otherwise a toggle button would fail: the menu would
// be hidden here, and the toggle that follows would find it hidden and show it again.
void CPage::CloseMenus(IInteractionHost& wnd, int x, int y) {
  if (m_objects.empty()) return;
  const CPageObject* hit = HitTest(x, y);
  const CPageObject* opened =
      hit && !hit->m_clickTarget.empty() ? FindObject(hit->m_clickTarget, false) : nullptr;
  // The ids are collected first, because showing or hiding may run a script that changes the list
  // being walked.
  std::vector<ObjectId> closing;
  for (const auto& o : m_objects)
    if (o->m_name.starts_with(kMenuPrefix) && o.get() != opened && !o->HitTest(x, y, 0, true))
      closing.push_back(o->m_id);
  for (ObjectId id : closing)
    if (CPageObject* o = FindObjectById(id)) {
      wnd.ShowObject(*this, *o, true, nullptr);
      Invalidate(wnd, o->m_rect);
    }
}

// Ends what the press began and tells the caller what to do next through `action` and `target`,
// where action 0 asks for nothing. If the release hits no object, both are left untouched.
CPageObject* CPage::OnButtonUp(IInteractionHost& wnd, int x, int y, bool allowExit, int& action,
                               std::string& target) {
  PageInteractionState& st = m_interaction;
  CPageObject* obj = HitTest(x, y);
  CPageObject* pressed = FindObjectById(st.lastPressed);
  st.thumbDrag = 0;
  st.heldParagraph = kNoObject;
  if (obj != nullptr && obj->m_kind == ObjectKind::PARAGRAPH) obj->ClickParagraphScrollBar(-1, -1, wnd);
  if (CEditLine* line = obj && obj->m_kind == ObjectKind::INPUTFIELD ? EditLineOf(obj) : nullptr)
    line->StopSelecting();
  if (CEditLine* line = EditLineOf(FindObjectById(st.focusedInputField))) line->StopSelecting();
  // A paragraph that the pointer has left must also let go of its scroll bar, or it would stay
  // pressed.
  if (pressed != nullptr && pressed->m_kind == ObjectKind::PARAGRAPH && pressed != obj)
    pressed->ClickParagraphScrollBar(-1, -1, wnd);
  st.pressed = 0;

  if (CPageObject* t1 = FindObjectById(st.temporaryClickTarget1)) {
    wnd.ShowObject(*this, *t1, true, nullptr);
    Invalidate(wnd, t1->m_rect);
    CPageObject* shown = FindObjectById(st.shownHoverTarget);
    // The hover target comes back only if the button was released on the object it was pressed on.
    if (shown != nullptr && obj != nullptr && obj == pressed) {
      wnd.ShowObject(*this, *shown, false, nullptr);
      Rect d = NormalizeRect(t1->m_rect);
      Unite(d, shown->m_rect);
      Invalidate(wnd, d);
    }
  }
  if (CPageObject* t2 = FindObjectById(st.temporaryClickTarget2)) {
    wnd.ShowObject(*this, *t2, true, nullptr);
    Invalidate(wnd, t2->m_rect);
  }
  // The stored press is forgotten here, while the local `pressed` still serves the launch test
  // further down.
  st.temporaryClickTarget1 = st.temporaryClickTarget2 = st.lastPressed = kNoObject;
  if (obj == nullptr) return nullptr;

  obj->SetButtonState(1);
  if (ShowsPressedLook(*obj)) Invalidate(wnd, obj->m_rect);

  const int code = static_cast<int>(obj->m_action);
  bool launch = false;
  if (code <= 0) {
    action = 0;
    target.clear();
  } else if (code == static_cast<int>(ObjectAction::kExit)) {
    // An exit that is not allowed is turned into no action.
    action = allowExit ? code : 0;
  } else if (code == static_cast<int>(ObjectAction::kOpenProject)) {
    action = code;
    // The trimmed text is written back to the object, so the test below also accepts the word with
    // blanks around it.
    obj->Argument(2) = Trimmed(obj->Argument(2));
    if (NamesNewWindow(obj->Argument(2))) {
      launch = true;
      target.clear();
    } else {
      target = obj->Argument(1);
    }
  } else if (code > static_cast<int>(ObjectAction::kExit)) {
    // Codes above kExit are passed to the caller with the first argument as their target.
    action = code;
    target = obj->Argument(1);
  } else {
    // Positive codes below kExit are launched from here, so the caller is told to do nothing.
    action = 0;
    launch = true;
    target.clear();
  }
  // A launch needs press and release on the same object, so dragging off it before letting go
  // cancels the launch.
  if (launch && obj == pressed) {
    const ObjectId objId = obj->m_id;
    const uint32_t r = wnd.LaunchTarget(obj->Argument(1), obj->Argument(2), code);
    wnd.SetNumberVariable(kReturnValueName, static_cast<double>(r));
    if (CPageObject* shown = wnd.FindObjectByName(kReturnValueName)) {
      // The largest 32-bit value, 4294967295, takes ten digits and the closing zero, so 16 bytes
      // are enough.
      char text[16];
      std::snprintf(text, sizeof text, "%u", r);
      shown->m_text = text;
      Invalidate(wnd, shown->m_rect, 0);
    }
    // The launch and the variable change may run scripts, so the object is looked up again and may
    // be gone.
    obj = FindObjectById(objId);
  }
  return obj;
}

// A script object keeps the name of its key in m_hoverTarget. The first match in list order wins.
// With `anyModifiers` the name alone decides, even if the key trigger is off; otherwise the
// trigger must be on and all three modifier states equal.
CPageObject* CPage::FindKeyScript(std::string_view name, int shift, int ctrl, int alt,
                                  bool anyModifiers) const {
  for (const auto& o : m_objects) {
    if (o->m_kind != ObjectKind::SCRIPT || o->m_hoverTarget != name) continue;
    if (anyModifiers) return o.get();
    if (o->FlagWord(ScriptObjectFields::kKeyTrigger) != 0 &&
        o->FlagWord(ScriptObjectFields::kShiftState) == shift &&
        o->FlagWord(ScriptObjectFields::kCtrlState) == ctrl && o->Param(ScriptObjectFields::kAltState) == alt)
      return o.get();
  }
  return nullptr;
}

// Only the first visible focused field gets the key, and a result other than null tells that there
// was one. `handled` can become true only for a key press; a character leaves it false.
CPageObject* CPage::RouteKeyToInput(bool& handled, IInteractionHost& wnd, int key, bool isKeyDown) {
  handled = false;
  for (const auto& o : m_objects) {
    if (o->m_kind != ObjectKind::INPUTFIELD || o->m_hidden != 0) continue;
    CEditLine* line = EditLineOf(o.get());
    if (line == nullptr || !line->Focused()) continue;
    if (isKeyDown)
      line->OnKeyDown(handled, wnd.EditLineHost(), key);
    else
      line->OnChar(wnd.EditLineHost(), key);
    return o.get();
  }
  return nullptr;
}

// Goes by the focus that each line reports and not by the stored id, so hidden fields lose it as
// well.
void CPage::KillInputFocus(IInteractionHost& wnd) {
  for (const auto& o : m_objects)
    if (CEditLine* line = o->m_kind == ObjectKind::INPUTFIELD ? EditLineOf(o.get()) : nullptr)
      if (line->Focused()) line->Deactivate(wnd.EditLineHost());
}

// Moves the focus to the next field in list order and wraps round. With fields A, B and C and the
// focus on C, the first loop ends C and finds nothing after it, so the second takes A. The same
// happens when no field had the focus.
CPageObject* CPage::FocusNextInput(IInteractionHost& wnd) {
  auto take = [&](CPageObject& field, CEditLine& line) {
    wnd.SetPressedObject(this, &field);
    line.Activate(wnd.EditLineHost());
    m_interaction.focusedInputField = field.m_id;
    return &field;
  };
  bool takeNext = false;
  for (const auto& o : m_objects) {
    if (o->m_kind != ObjectKind::INPUTFIELD) continue;
    CEditLine* line = EditLineOf(o.get());
    if (line == nullptr) continue;
    if (takeNext) return take(*o, *line);
    if (line->Focused()) {
      wnd.SetPressedObject(this, nullptr);
      // The old field gives up the focus before the next one takes it, so two lines are not active
      // at once.
      line->Deactivate(wnd.EditLineHost());
      m_interaction.focusedInputField = kNoObject;
      takeNext = true;
    }
  }
  for (const auto& o : m_objects) {
    if (o->m_kind != ObjectKind::INPUTFIELD) continue;
    CEditLine* line = EditLineOf(o.get());
    return line ? take(*o, *line) : nullptr;
  }
  return nullptr;
}

// Drops the press without showing or hiding anything: temporary targets stay as they are, and a
// later release no longer touches them.
void CPage::ForgetPress() {
  m_interaction.pressed = 0;
  m_interaction.lastPressed = kNoObject;
  m_interaction.temporaryClickTarget1 = kNoObject;
  m_interaction.temporaryClickTarget2 = kNoObject;
}

}  // namespace kov
