// The objects of a paint that need not be drawn: every pixel they could touch is painted
// over, opaquely and whatever lay under it, by an object drawn after them. Only kinds
// whose renderers are known exactly take part: an object is left out only when its
// renderer does nothing but put pixels inside a known rectangle, and an object hides what
// lies under it only when its renderer fills a known rectangle with opaque pixels of its
// own. Renderers that may read or draw anywhere (plug-ins, metafiles, effects, clones)
// end every cover reaching below them.
#pragma once
#include <span>
#include <vector>

namespace kov {

class CPage;
class CPageObject;
class Dc;

// `bottomFirst`: the pages in the order they are drawn. `visibility` is the paint's
// context, whose visible part decides which objects are drawn at all. The result is
// sorted by address.
std::vector<const CPageObject*> FindCoveredObjects(std::span<const CPage* const> bottomFirst,
                                                   const Dc& visibility);

}  // namespace kov
