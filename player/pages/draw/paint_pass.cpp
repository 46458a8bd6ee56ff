/*
 * Gathers window clip changes while a page is drawn and hands them out afterwards. The two queue
 * calls only append; ApplyRegions empties both lists, serving the hosts first and the scroll bars
 * second.
 */
#include "player/pages/draw/paint_pass.h"

#include "player/pages/draw/windowed_host.h"
#include "script/path_macro_expander.h"

namespace kov {

std::string PaintPass::ExpandPathMacros(std::string_view text) const {
  return m_services.pathMacros ? m_services.pathMacros->ExpandPathMacros(text) : std::string(text);
}

void PaintPass::QueueRegion(IWindowedHost& host, Region region, int left, int top) {
  m_hosts.push_back({&host, std::move(region), left, top});
}

void PaintPass::QueueScrollBarClip(IClippedScrollBar& bar, std::optional<Region> covering) {
  m_bars.push_back({&bar, std::move(covering)});
}

void PaintPass::ApplyRegions() {
  // Taken out first: a window may paint, and a paint makes a pass of its own.
  std::vector<HostRegion> hosts = std::move(m_hosts);
  std::vector<BarClip> bars = std::move(m_bars);
  // A moved-from vector has no promised contents, so both are cleared. What is queued during the
  // loops below waits for the next ApplyRegions.
  m_hosts.clear();
  m_bars.clear();
  for (HostRegion& h : hosts) h.host->ApplyRegion(h.region, h.left, h.top, true);
  for (BarClip& b : bars) b.bar->ClipToUncovered(b.covering ? &*b.covering : nullptr);
}

}  // namespace kov
