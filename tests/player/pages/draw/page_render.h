// Test helpers for painting whole pages: a document read from the records the test
// writers make, and its current page painted through PaintPage into a window picture, as
// the main window's paint handler would.
#pragma once
#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/region.h"
#include "player/document/page_manager.h"
#include "player/pages/draw/page_painter.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/object_companions.h"
#include "writers/document_record_writer.h"

namespace kov::test {

inline constexpr int kPaintVersion = 30;
// The window's pixels before a paint; what a paint leaves shows this colour.
inline constexpr COLORREF kUnpainted = 0xFF00FF;

// Reads the document and enters `page` (the first page when empty).
std::unique_ptr<CPageManager> ReadTestDocument(const DocumentRecordSpec& spec, const std::string& page = {});

// Paints the current page into a width × height window. `update` is the paint's update
// region (none: the whole window); the client size is the window's unless `inputs` says.
QImage RenderPage(CPageManager& document, int width, int height, PagePaintInputs inputs = {},
                  std::optional<Region> update = std::nullopt);

// COLORREF of a picture's pixel.
COLORREF PixelAt(const QImage& image, int x, int y);

// A rectangle object record without a border.
ObjectRecordSpec RectangleRecord(const std::string& name, Rect rect, COLORREF fill);

// A window host that records the regions the paint gives it.
class RecordingHost : public IFlashHost, public IWindowedHost {
 public:
  bool ApplyRegion(const Region& region, int, int, bool) override {
    regions.push_back(region);
    return true;
  }
  std::vector<Region> regions;
};

}  // namespace kov::test
