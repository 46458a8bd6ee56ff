// The timers objects keep on the main window, shared by the page's entry, show and
// deletion code.
#pragma once
#include <unordered_set>

namespace kov {

class CPageObject;
class IPageWindow;

// An animated GIF's frame timer period for a frame `delay` (hundredths of a second) at
// its speed in percent.
double GifTimerPeriod(const CPageObject& o, int delay);
// Kills the timer the object keeps (a GIF's id, a timer object's parameter 4); other
// kinds keep none.
void KillOwnTimer(IPageWindow& window, const CPageObject& o);

// The groups one walk over nested groups has entered: a group met again (a group that
// holds itself, directly or through others) is skipped.
using VisitedGroups = std::unordered_set<const CPageObject*>;

}  // namespace kov
