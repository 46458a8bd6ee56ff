// A picture's scroll bars at run time: placed beside the rectangle, hidden with the
// object, and the bars' scroll codes turned into a new view origin.
#include <algorithm>

#include "player/pages/image_scroll_bar_host.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// The new bar position for `code`, from the bar's position now; none for codes that do
// not scroll.
int64_t ScrolledPosition(const IScrollBarWindow& bar, int64_t position, int code) {
  switch (code) {
    case kSbLineLeft:
      return position - 1;
    case kSbLineRight:
      return position + 1;
    case kSbPageLeft:
      return position - bar.PageSize();
    case kSbPageRight:
      return position + bar.PageSize();
    case kSbThumbTrack:
      return bar.TrackPosition();
    case kSbLeft:
      return bar.RangeMin();
    case kSbRight:
      return int64_t{bar.RangeMax()} - bar.PageSize() + 1;
    default:
      return position;
  }
}

// The view coordinate for `code`: the bar counts from its minimum, which is negative when
// the picture is larger than the rectangle.
int ScrolledOrigin(const IScrollBarWindow& bar, int origin, int code) {
  const int64_t low = bar.RangeMin();
  const int64_t position = ScrolledPosition(bar, low < 0 ? low - origin : origin, code);
  return static_cast<int>(std::clamp<int64_t>(low < 0 ? low - position : position, INT32_MIN, INT32_MAX));
}

}  // namespace

void CPageObject::PositionScrollBars() {
  if (m_imageView.hScrollBar) m_imageView.hScrollBar->PlaceBeside(m_rect);
  if (m_imageView.vScrollBar) m_imageView.vScrollBar->PlaceBeside(m_rect);
}

void CPageObject::ShowScrollBars(bool show) {
  if (m_imageView.hScrollBar) m_imageView.hScrollBar->SetVisible(show);
  if (m_imageView.vScrollBar) m_imageView.vScrollBar->SetVisible(show);
}

bool CPageObject::OnImageHScroll(int code) {
  EnsureImageLayout();
  if (m_kind != ObjectKind::IMAGE || m_imageView.fitted != 0 || !m_imageView.hScrollBar) return false;
  const Point origin = m_imageView.origin;
  SetImageOrigin(ScrolledOrigin(*m_imageView.hScrollBar, origin.x, code), origin.y);
  return true;
}

bool CPageObject::OnImageVScroll(int code) {
  EnsureImageLayout();
  if (m_kind != ObjectKind::IMAGE || m_imageView.fitted != 0 || !m_imageView.vScrollBar) return false;
  const Point origin = m_imageView.origin;
  SetImageOrigin(origin.x, ScrolledOrigin(*m_imageView.vScrollBar, origin.y, code));
  return true;
}

}  // namespace kov
