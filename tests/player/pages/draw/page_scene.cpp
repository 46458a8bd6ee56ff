/*
 * Builds the spec of one page with seven objects over a checkered background, as plain data that a
 * record writer can turn into bytes.
 */
#include "tests/player/pages/draw/page_scene.h"

#include "tests/player/pages/draw/page_render.h"

namespace kov::test {

namespace {

// Three bytes per pixel, row after row without padding; the x * 8 and y * 8 ramps would wrap from
// 32 on, above the sizes used here.
std::vector<uint8_t> Checker(uint32_t w, uint32_t h) {
  std::vector<uint8_t> px;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // Squares are 4 pixels wide: (4, 0) sums to 1 and is dark, (4, 4) sums to 2 and is light.
      const bool dark = ((x / 4) + (y / 4)) % 2 != 0;
      px.insert(px.end(), {uint8_t(dark ? 40 : 220), uint8_t(x * 8), uint8_t(y * 8)});
    }
  return px;
}

ObjectRecordSpec Object(int kind, const std::string& name, Rect r) {
  ObjectRecordSpec o;
  o.kind = kind;
  o.name = name;
  o.left = r.left, o.top = r.top, o.right = r.right, o.bottom = r.bottom;
  return o;
}

}  // namespace

DocumentRecordSpec GrabScene() {
  DocumentRecordSpec spec;
  PageRecordSpec page = NamedPage("Scene");
  page.color = 0xE0F0FF;
  page.hasBackground = 1;
  page.tile = 1;
  page.background = BackgroundSpec{BackgroundEncoding::kRaw, 24, 24, Checker(24, 24)};
  ObjectRecordSpec raised = RectangleRecord("raised", {10, 10, 110, 60}, 0xC0C0C0);
  // Replaces the 3 (no border) that RectangleRecord set.
  raised.params[0] = 1;
  ObjectRecordSpec circle = Object(7, "circle", {120, 10, 180, 70});
  circle.params[0] = 2;
  circle.colors[0] = 0x2060A0;
  ObjectRecordSpec line = Object(6, "line", {190, 10, 300, 60});
  line.colors[0] = 0x0000C0;
  ObjectRecordSpec text = Object(1, "text", {10, 80, 200, 100});
  text.text = "Painted page\r\nsecond line";
  text.colors[0] = 0x202020;
  ObjectRecordSpec smooth = Object(1, "smooth", {10, 140, 200, 160});
  smooth.text = "Smooth text";
  smooth.params[5] = 1;
  ObjectRecordSpec picture = Object(3, "picture", {220, 90, 252, 122});
  // The rectangle is 32 × 32, twice the picture's size each way.
  picture.pictures[0] = PictureSpec{PictureEncoding::kRaw, 16, 16, Checker(16, 16), {}};
  ObjectRecordSpec button = Object(11, "button", {220, 180, 300, 205});
  button.text = "Button";
  button.colors = {0xC0C0C0, 0x000000, 0x800000};
  // The objects are copied here, so their fields must be set before this.
  page.objects = {raised, circle, line, text, smooth, picture, button};
  spec.pages = {page};
  return spec;
}

}  // namespace kov::test
