// The hover test of a mouse move over a page of 200 objects (pictures with a key colour,
// polygons, image buttons with an alpha sheet) through CPageManager::HitTestHover, against
// a plain loop of PtInRect over the same rectangles, in the same run. Target: at most 10,
// so that hovering stays cheap on crowded pages.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "platform/base/archive_reader.h"
#include "player/document/page_manager.h"
#include "player/pages/interaction_host.h"

namespace kov {
namespace {

class QuietHost : public IInteractionHost {
 public:
  void InvalidateRect(const Rect&) override {}
};

PictureBuffer Picture(uint32_t w, uint32_t h) {
  std::vector<uint8_t> px(size_t{w} * h * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
  PictureBuffer p;
  p.Assign(std::move(px), w, h);
  return p;
}

// The polygon and the base polygon as the object record stores them.
void SetPolygon(CPageObject& o, const std::vector<Point>& points) {
  std::vector<uint8_t> bytes;
  auto put = [&](int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  };
  for (int list = 0; list < 2; ++list) {
    put(static_cast<int32_t>(points.size()));
    for (Point p : points) {
      put(p.x);
      put(p.y);
    }
  }
  put(o.m_rect.Width());
  put(o.m_rect.Height());
  ArchiveReader ar(bytes);
  ar.SetVersion(22);
  o.SerializePoints(ar);
}

// 200 objects of 60 × 40 on a grid of 20 × 10 over 1200 × 400.
void Populate(CPage& page) {
  for (int i = 0; i < 200; ++i) {
    auto o = std::make_unique<CPageObject>();
    const int left = (i % 20) * 60, top = (i / 20) * 40;
    o->m_rect = {left, top, left + 60, top + 40};
    o->m_reactsToMouse = 1;
    switch (i % 3) {
      case 0:
        o->m_kind = ObjectKind::IMAGE;
        o->EnsureImageLayout();
        o->m_imageView.wholeRectHit = 0;
        o->m_imageView.origin = {};
        o->Picture(ImageFields::kSourcePicture) = Picture(60, 40);
        o->FlagWord(ImageFields::kKeyed) = 1;
        break;
      case 1:
        o->m_kind = ObjectKind::POLYGON;
        SetPolygon(*o, {{0, 0}, {59, 5}, {30, 39}, {10, 20}});
        break;
      default:
        o->m_kind = ObjectKind::IMAGEBUTTON;
        o->Param(ImageButtonFields::kAlphaSheet) = 1;
        o->Picture(ImageButtonFields::kNormalPicture) = Picture(120, 80);
        break;
    }
    page.AddObject(std::move(o));
  }
}

// The points of a mouse path across the page.
std::vector<Point> Path() {
  std::vector<Point> points;
  for (int i = 0; i < 512; ++i) points.push_back({(i * 37) % 1200, (i * 13) % 400});
  return points;
}

void BM_HitTestHover(benchmark::State& state) {
  CPageManager document;
  Populate(document.MasterPage());
  QuietHost host;
  const std::vector<Point> path = Path();
  size_t i = 0;
  for (auto _ : state) {
    const Point p = path[i++ % path.size()];
    benchmark::DoNotOptimize(document.HitTestHover(host, 0, p.x, p.y, false));
  }
}

void BM_PtInRectLoop(benchmark::State& state) {
  CPage page;
  Populate(page);
  std::vector<Rect> rects;
  for (const auto& o : page.m_objects) rects.push_back(o->m_rect);
  const std::vector<Point> path = Path();
  size_t i = 0;
  for (auto _ : state) {
    const Point p = path[i++ % path.size()];
    const Rect* found = nullptr;
    for (const Rect& r : rects)
      if (PtInRect(r, p)) found = &r;
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("hit_test_hover", kov::BM_HitTestHover);
  benchmark::RegisterBenchmark("pt_in_rect_loop", kov::BM_PtInRectLoop);
  return kov::RunBenchmarksWithRatios(argc, argv, {{"hit_test_hover", "pt_in_rect_loop"}});
}
