// The paragraph layout over outside text and sizes, with a fixed-width font. Bytes 0-1:
// width, 2-3: height (little-endian, signed), 4: alignment, 5: character width, 6: the
// strip's flags and look; the rest is the text. Draws, pages down and up, drags the thumb
// and draws again after a new width.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/pages/paragraph_layout.h"
#include "tests/support/fixed_width_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const int width = static_cast<int16_t>(data[0] | data[1] << 8);
  const int height = static_cast<int16_t>(data[2] | data[3] << 8);
  const int flags = data[6];
  kov::CParagraphLayout p;
  p.SetText(std::string_view(reinterpret_cast<const char*>(data + 7), size - 7));
  p.SetAlignment(data[4] % 5);
  p.SetOrigin(-width, height);
  p.SetWidth(width);
  p.SetHeight(height);
  kov::test::RecordingParagraphCanvas canvas(data[5] % 40, 1 + data[5] / 40);
  p.m_upPressed = flags & 1;
  p.m_downPressed = flags & 2;
  p.m_abovePressed = flags & 4;
  p.m_belowPressed = flags & 8;
  p.m_thumbHeld = flags & 16;
  p.Draw(canvas, flags >> 5);
  p.ScrollDown();
  p.ScrollDown();
  p.ScrollUp();
  p.m_firstLine = p.LineFromThumb(height);
  p.SetWidth(width / 2);
  p.Draw(canvas, flags >> 6);
  return 0;
}
