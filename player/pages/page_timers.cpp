// The timers a page's objects keep on the main window: animated GIF frames, timer
// objects and the shared effect timer.
#include <cmath>

#include "player/pages/internal/object_timers.h"
#include "player/pages/page.h"
#include "player/pages/page_window.h"

namespace kov {

double GifTimerPeriod(const CPageObject& o, int delay) {
  return std::trunc(o.Param(AnimatedGifFields::kSpeedPercent) * 0.01 * delay * 10.0);
}

void KillOwnTimer(IPageWindow& window, const CPageObject& o) {
  if (o.m_kind == ObjectKind::ANIMATEDGIF)
    window.KillTimer(o.TimerId());
  else if (o.m_kind == ObjectKind::TIMEROBJECT)
    window.KillTimer(o.Param(TimerObjectFields::kTimerId));
}

void CPage::KillObjectTimers(IPageWindow& window) {
  for (const auto& object : m_objects) KillOwnTimer(window, *object);
  window.KillTimer(kTimerEffects);
}

CPageObject* CPage::FindTimerObject(int id) const {
  for (const auto& object : m_objects) {
    const CPageObject& o = *object;
    if ((o.m_kind == ObjectKind::ANIMATEDGIF && o.TimerId() == id) ||
        (o.m_kind == ObjectKind::TIMEROBJECT && o.Param(TimerObjectFields::kTimerId) == id))
      return object.get();
  }
  return nullptr;
}

}  // namespace kov
