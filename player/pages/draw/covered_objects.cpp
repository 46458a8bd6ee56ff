#include "player/pages/draw/covered_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/qt/dc.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/page.h"

namespace kov {

namespace {

// Rectangles in 64 bits (right and bottom exclusive), so that margins never wrap.
struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(const Box& b) const {
    return left <= b.left && top <= b.top && b.right <= right && b.bottom <= bottom;
  }
  int64_t Area() const { return (right - left) * (bottom - top); }
};

Box ToBox(const Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

Box Grown(const Box& b, int64_t by) {
  return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

Box Bounding(const Box& a, const Box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Box Intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Renderers that may draw beyond their rectangle or make a pixel from others than the one
// under it (an effect's relief reads its neighbours): nothing above them may hide anything
// below them. A clone is drawn by its source's renderer, whatever that is.
bool EndsCovers(const CPageObject& o) {
  return o.m_cloneFlag != 0 || o.m_kind == ObjectKind::PLUGIN || o.m_kind == ObjectKind::METAFILE ||
         o.m_kind == ObjectKind::EFFECT;
}

// CPageObject::Draw's own test of whether the renderer runs.
bool IsDrawn(const CPageObject& o, const Dc& visibility) {
  return o.m_hidden == 0 && o.m_shown != 0 && visibility.RectVisible(DrawnRect(o));
}

// Every pixel the renderer may touch, for the kinds whose renderers only put pixels
// there (reading at most the pixels they write) and change nothing else; none for the
// others, which are always drawn.
std::optional<Box> PaintedBounds(const CPageObject& o) {
  const Rect r = DrawnRect(o);
  if (r.IsEmpty()) return std::nullopt;
  const Box b = ToBox(r);
  switch (o.m_kind) {
    case ObjectKind::RECTANGLE:
      // The border runs on the right and bottom coordinates.
      return Box{b.left, b.top, b.right + 1, b.bottom + 1};
    case ObjectKind::LINE:
    case ObjectKind::CIRCLE:
      return Grown(b, 1);
    case ObjectKind::POLYGON: {
      if (o.m_polygon.empty()) return std::nullopt;
      Box points{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
      for (const Point& p : o.m_polygon) {
        const int64_t x = WrapAdd(p.x, r.left), y = WrapAdd(p.y, r.top);
        points = {std::min(points.left, x), std::min(points.top, y), std::max(points.right, x + 1),
                  std::max(points.bottom, y + 1)};
      }
      return Grown(points, 1);
    }
    case ObjectKind::IMAGE: {
      // The picture is clipped to the rectangle; the background fill reaches the strips
      // of the scroll bars too.
      if (o.m_imageView.wholeRectHit == 0) return b;
      const Rect fill = ImageFillRect(o);
      return fill.IsEmpty() ? b : Bounding(b, ToBox(fill));
    }
    default:
      return std::nullopt;
  }
}

// The rectangle whose every pixel the renderer sets to opaque pixels of its own, whatever
// lay there before; none where it cannot be sure of that.
std::optional<Box> OpaqueCover(const CPageObject& o) {
  const Rect r = DrawnRect(o);
  if (r.IsEmpty()) return std::nullopt;
  switch (o.m_kind) {
    case ObjectKind::RECTANGLE:    // filled first, whatever its border
    case ObjectKind::EXTERNALAPP:  // the frame's face
      return ToBox(r);
    case ObjectKind::IMAGE: {
      // The background fill, over which the picture only blends with the fill itself.
      if (o.m_imageView.wholeRectHit != 0) {
        const Rect fill = ImageFillRect(o);
        return fill.IsEmpty() ? std::nullopt : std::optional<Box>(ToBox(fill));
      }
      const PictureBuffer* picture = DisplayedPicture(o);
      if (!picture || o.FlagWord(ImageFields::kKeyed) != 0) return std::nullopt;
      if (o.Word(ImageFields::kBlending) != 0) {
        // Blended at full opacity without a mask, every pixel is the picture's.
        const double opacity = std::isnan(o.m_opacity) ? 1.0 : o.m_opacity;
        if (opacity < 1.0 || o.Picture(ImageFields::kMask).HasPixels()) return std::nullopt;
      }
      const int64_t x = WrapAdd(r.left, o.m_imageView.origin.x);
      const int64_t y = WrapAdd(r.top, o.m_imageView.origin.y);
      const Box shown = Intersection(ToBox(r), {x, y, x + picture->width, y + picture->height});
      return shown.IsEmpty() ? std::nullopt : std::optional<Box>(shown);
    }
    default:
      return std::nullopt;
  }
}

// A few covers are enough to find what a page hides; the largest are kept.
constexpr size_t kMostCovers = 16;

void AddCover(std::vector<Box>& covers, const Box& cover) {
  if (covers.size() < kMostCovers) {
    covers.push_back(cover);
    return;
  }
  auto smallest = std::min_element(covers.begin(), covers.end(),
                                   [](const Box& a, const Box& b) { return a.Area() < b.Area(); });
  if (smallest->Area() < cover.Area()) *smallest = cover;
}

}  // namespace

std::vector<const CPageObject*> FindCoveredObjects(std::span<const CPage* const> bottomFirst,
                                                   const Dc& visibility) {
  std::vector<const CPageObject*> covered;
  std::vector<Box> covers;
  covers.reserve(kMostCovers);
  // From the top down: each object is hidden only by what is drawn after it.
  for (auto page = bottomFirst.rbegin(); page != bottomFirst.rend(); ++page) {
    if (!*page) continue;
    const auto& objects = (*page)->m_objects;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      const CPageObject& o = **it;
      if (EndsCovers(o)) {
        covers.clear();
        continue;
      }
      o.EnsureImageLayout();
      if (!IsDrawn(o, visibility)) continue;
      if (!covers.empty()) {
        if (const std::optional<Box> painted = PaintedBounds(o)) {
          if (std::any_of(covers.begin(), covers.end(), [&](const Box& c) { return c.Contains(*painted); })) {
            covered.push_back(&o);
            continue;
          }
        }
      }
      if (const std::optional<Box> cover = OpaqueCover(o)) AddCover(covers, *cover);
    }
  }
  std::sort(covered.begin(), covered.end(), std::less<>());
  return covered;
}

}  // namespace kov
