// One paint of the page: what the renderers may ask of the player around them, and the
// window clip regions that the paint computes. Windows are clipped after the paint has
// reached the screen, never while it draws, and each only when its region changed.
#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/rand15.h"
#include "platform/qt/region.h"

namespace kov {

class CPageObject;
class IClippedScrollBar;
class IPathMacroExpander;
class IWindowedHost;

struct PaintServices {
  // The player's path macros; none: texts are shown as they stand.
  const IPathMacroExpander* pathMacros = nullptr;
  // The program's random generator, which the scripts share; none: one of the pass's own.
  Rand15* random = nullptr;
  // Objects wholly painted over by later ones are not drawn (FindCoveredObjects); false
  // draws every object, which must give the same pixels.
  bool skipCovered = true;
};

class PaintPass {
 public:
  explicit PaintPass(PaintServices services = {}) : m_services(std::move(services)) {}
  PaintPass(const PaintPass&) = delete;
  PaintPass& operator=(const PaintPass&) = delete;
  // Regions still queued are applied when the pass ends.
  ~PaintPass() { ApplyRegions(); }

  std::string ExpandPathMacros(std::string_view text) const;
  Rand15& Random() { return m_services.random ? *m_services.random : m_ownRandom; }

  bool SkipsCovered() const { return m_services.skipCovered; }
  // The objects this pass leaves out, sorted by address.
  void SetCoveredObjects(std::vector<const CPageObject*> covered) { m_covered = std::move(covered); }
  bool IsCovered(const CPageObject& o) const {
    return !m_covered.empty() && std::binary_search(m_covered.begin(), m_covered.end(), &o, std::less<>());
  }

  // `region` in the window's own coordinates.
  void QueueRegion(IWindowedHost& host, Region region, int left, int top);
  // `covering` in page coordinates.
  void QueueScrollBarClip(IClippedScrollBar& bar, std::optional<Region> covering);
  // Hands every queued region to its window, in the order queued.
  void ApplyRegions();

 private:
  struct HostRegion {
    IWindowedHost* host;
    Region region;
    int left;
    int top;
  };
  struct BarClip {
    IClippedScrollBar* bar;
    std::optional<Region> covering;
  };

  PaintServices m_services;
  Rand15 m_ownRandom;
  std::vector<HostRegion> m_hosts;
  std::vector<BarClip> m_bars;
  std::vector<const CPageObject*> m_covered;
};

}  // namespace kov
