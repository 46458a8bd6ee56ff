// Showing and hiding objects with everything that hangs on them, fading them out, and
// the ticks of the page timers that step fades, held paragraph arrows and effects.
#include <cmath>

#include "player/pages/internal/object_timers.h"
#include "player/pages/page.h"
#include "player/pages/page_window.h"
#include "player/pages/paragraph_layout.h"

namespace kov {

namespace {

// The double nearest 5/7: a fade from 1.0 takes seven steps to reach 0.1.
constexpr double kFadeFactor = 0.7142857142857143;
constexpr double kFadeEnd = 0.1;

bool HasHostWindow(ObjectKind kind) {
  return kind == ObjectKind::EXTERNALAPP || kind == ObjectKind::WEBBROWSER || kind == ObjectKind::FLASH ||
         kind == ObjectKind::LISTBOX;
}

// A playing video hidden plays again when shown; one that was paused stays paused.
void ShowVideo(CPageObject& o, bool hide) {
  // The caller has checked that the video window exists.
  IVideoWindow& video = *o.m_videoWindow;
  video.Show(!hide);
  const bool graph = video.HasGraph();
  // In state 0 the window is shown or hidden, but neither the pause nor the remembered state
  // changes.
  if (graph && video.State() == 0) return;
  // Remembers across the hidden time whether the video was in state 1. It is written only on
  // hiding, so the later show can read it and pass it to TogglePause.
  if (hide) o.m_imageView.secondDisplay = graph && video.State() == 1 ? 1 : 0;
  if (hide || (graph && video.State() == 5))
    video.TogglePause(true);
  else
    video.TogglePause(o.m_imageView.secondDisplay != 0);
}

void SetShownTimers(IPageWindow& window, CPageObject& o, bool hide) {
  switch (o.m_kind) {
    case ObjectKind::ANIMATEDGIF:
      if (hide) {
        window.KillTimer(o.TimerId());
      } else {
        // An animation shown again starts from its first frame, and the delay below belongs to
        // that frame.
        o.Param(AnimatedGifFields::kCurrentFrame) = 0;
        const int delay = o.GetGifFrameDelay(0);
        if (delay > 0) window.SetTimer(o.TimerId(), GifTimerPeriod(o, delay));
      }
      break;
    case ObjectKind::EFFECT:
      if (hide)
        window.KillTimer(kTimerEffects);
      else
        window.SetTimer(kTimerEffects, o.Param(EffectFields::kTimerPeriod));
      break;
    case ObjectKind::TIMEROBJECT:
      // For a timer object, being shown means running: hiding it stops its ticks and showing it
      // starts a full period.
      if (hide)
        window.KillTimer(o.Param(TimerObjectFields::kTimerId));
      else
        window.SetTimer(o.Param(TimerObjectFields::kTimerId), o.Param(TimerObjectFields::kTimerPeriod));
      break;
    default:
      break;
  }
}

struct ShowRequest {
  IPageWindow* window;
  bool hide;
  bool setInitial;
  bool withPanorama;
};

// A group passes the request on to its members by name, groups within it included; names that
// match no object are skipped. `visited` ends the recursion when two groups contain each other. An
// empty group returns before its own flags change.
void ShowOne(CPage& page, CPageObject& o, const ShowRequest& r, VisitedGroups& visited) {
  if (o.m_kind == ObjectKind::GROUP) {
    if (o.GroupMembers().empty() || !visited.insert(&o).second) return;
    for (const std::string& name : o.GroupMembers())
      if (CPageObject* member = page.FindObject(name, false)) ShowOne(page, *member, r, visited);
    o.m_hidden = r.hide;
    if (r.setInitial) o.m_hiddenAtEntry = r.hide;
    return;
  }
  // Showing an object in the middle of a fade cancels the fade. One that began at 1.0 and has
  // reached 0.51 goes straight back to 1.0, and the page counts one fade less.
  if (!r.hide && o.m_fading != 0) {
    o.EnsureImageLayout();
    o.m_fading = 0;
    o.m_opacity = o.m_savedOpacity;
    if (page.m_fadingCount > 0) --page.m_fadingCount;
  }
  o.m_hidden = r.hide;
  if (r.setInitial) o.m_hiddenAtEntry = r.hide;
  o.ShowScrollBars(!r.hide);
  if (o.m_kind == ObjectKind::PANORAMA && r.withPanorama && r.window) r.window->ShowPanoramaView(!r.hide);
  // Without a window the flags, opacity and scroll bars are still brought up to date; only what
  // needs the window is left out.
  if (!r.window) return;
  if (o.m_kind == ObjectKind::VIDEO && o.m_videoWindow) ShowVideo(o, r.hide);
  if (HasHostWindow(o.m_kind)) r.window->ShowHostWindow(o);
  SetShownTimers(*r.window, o, r.hide);
}

void FadeOne(CPage& page, IPageWindow& window, CPageObject& o, double start, VisitedGroups& visited) {
  // A second request during a fade must not get further: it would save the half-faded opacity as
  // the one to restore later.
  if (o.m_fading != 0) return;
  if (o.m_kind == ObjectKind::GROUP) {
    if (!visited.insert(&o).second) return;
    for (const std::string& name : o.GroupMembers())
      if (CPageObject* member = page.FindObject(name, false)) {
        member->EnsureImageLayout();
        // `start` holds only for an object faded by itself; each member of a group starts from its
        // own opacity.
        FadeOne(page, window, *member, member->m_opacity, visited);
      }
    return;
  }
  o.EnsureImageLayout();
  o.m_savedOpacity = o.m_opacity;
  o.m_fadeValue = start;
  o.m_fading = 1;
  ++page.m_fadingCount;
  // Every fade of the page runs on this one timer, which OnTimer stops when no fade is left.
  window.SetTimer(page.FadeTimerId(), kFadePeriodMs);
}

}  // namespace

// The two master names get timers of their own, so a page that stops its fade timer does not stop
// the fades of a master shown with it.
int CPage::FadeTimerId() const {
  if (m_name == "Master Page 000") return kTimerMasterPageFade;
  if (m_name == "Master Layer 000") return kTimerMasterLayerFade;
  return kTimerFade;
}

void CPage::ShowObject(IPageWindow* window, CPageObject* object, bool hide, bool setInitial,
                       bool withPanorama) {
  if (!object) return;
  VisitedGroups visited;
  ShowOne(*this, *object, {window, hide, setInitial, withPanorama}, visited);
}

void CPage::StartFadeOut(IPageWindow& window, CPageObject* object, double start) {
  if (!object) return;
  VisitedGroups visited;
  FadeOne(*this, window, *object, start, visited);
}

// Returns 0 when no fade was stepped, 1 while the fade goes on and 2 when it has just ended. On 2
// only the object's own flags are set, and the caller has to hide what hangs on it.
int CPageObject::StepEffectTimer(IPageWindow& window, int id) {
  if (id == kTimerParagraphArrow) {
    if (auto* layout = dynamic_cast<CParagraphLayout*>(m_paragraphLayout.get())) {
      // The next draw brings the first line back into range.
      if (layout->m_upPressed != 0) --layout->m_firstLine;
      if (layout->m_downPressed != 0) ++layout->m_firstLine;
      window.InvalidateRect(m_rect);
    } else {
      window.KillTimer(kTimerParagraphArrow);
    }
    return 0;
  }
  if (m_fading == 0) return 0;
  EnsureImageLayout();
  int result = 1;
  if (m_fadeValue > kFadeEnd) {
    m_fadeValue *= kFadeFactor;
    m_opacity = m_fadeValue;
  } else {
    m_fading = 0;
    m_hidden = 1;
    // The full opacity comes back while the object is hidden, so a later show does not bring up a
    // nearly invisible object.
    m_opacity = m_savedOpacity;
    result = 2;
  }
  window.InvalidateRect(m_rect);
  return result;
}

// `handled` is carried from one page to the next for the arrow timer: a page without a held
// paragraph kills the timer only if no page asked before it has used the tick.
void CPage::OnTimer(IPageWindow& window, int id, bool& handled) {
  if (id == kTimerParagraphArrow) {
    if (CPageObject* held = FindObjectById(m_interaction.heldParagraph)) {
      handled = true;
      // Setting the timer again puts it on the repeat period, whatever period the first tick had.
      window.SetTimer(kTimerParagraphArrow, kParagraphArrowRepeatMs);
      held->StepEffectTimer(window, kTimerParagraphArrow);
    } else if (!handled) {
      window.KillTimer(kTimerParagraphArrow);
    }
    return;
  }
  if (id != kTimerFade && id != kTimerMasterPageFade && id != kTimerMasterLayerFade) return;
  // Tested before the walk, so the timer stops one tick after the last fade has ended.
  if (m_fadingCount == 0) window.KillTimer(FadeTimerId());
  // Hiding an object changes no list, so indexes stay valid through the walk.
  for (size_t i = 0; i < m_objects.size(); ++i) {
    CPageObject* o = m_objects[i].get();
    if (o->StepEffectTimer(window, id) != 2) continue;
    if (m_fadingCount > 0) --m_fadingCount;
    // The object is already marked hidden; this call takes down its scroll bars, video, host
    // window and timers. The hidden-at-entry flag is left alone, so the object can be back at the
    // next entry.
    ShowObject(&window, o, true, false, false);
  }
}

// `rects` receives the boxes of the effects that moved, for the caller to redraw. False means that
// nothing was stepped and no drawing is needed.
bool CPage::StepEffects(std::vector<Rect>& rects, Rand15& random) {
  rects.clear();
  for (const auto& object : m_objects) {
    CPageObject& o = *object;
    if (o.m_kind != ObjectKind::EFFECT || !o.m_effect || o.m_hidden != 0 ||
        o.Param(EffectFields::kPaused) != 0)
      continue;
    o.m_effect->Step(random);
    rects.push_back(o.m_rect);
  }
  return !rects.empty();
}

}  // namespace kov
