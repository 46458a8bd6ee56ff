// The input field's edit line over an outside sequence of characters, keys, presses,
// drags, pastes and clipboard commands, with a fixed-width font and a draw after each
// step. Byte 0: settings bits; byte 1: the box's width; then one operation per byte
// (its low 3 bits) with its arguments in the following bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "player/pages/edit_line.h"
#include "tests/support/fixed_width_canvas.h"

namespace {

// Drives one edit line with a script made of the input bytes. The first two bytes configure it,
// then a loop reads an operation, calls the matching handler and redraws, so each intermediate
// state gets painted. The host class stands in for the window: it drops repaint requests and
// commits, and keeps the shift state and clipboard text in plain fields that the loop sets before
// calling the line.
class Host : public kov::IEditLineHost {
 public:
  void InvalidateRect(const kov::Rect&) override {}
  int ClientWidth() const override { return 300; }
  void SetClipboardHotKeys(bool) override {}
  bool ShiftDown() const override { return shift; }
  std::optional<std::string> ClipboardText() override { return clipboard; }
  void SetClipboardText(std::string_view text) override { clipboard = std::string(text); }
  void CommitInputField(kov::CPageObject*) override {}
  // Changed only by the key operation, so later operations see the shift state that the last key
  // left.
  bool shift = false;
  std::optional<std::string> clipboard;
};

constexpr int kKeys[] = {kov::kVkBack, kov::kVkDelete, kov::kVkHome, kov::kVkEnd,
                         kov::kVkLeft, kov::kVkRight,  'A',          0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t bits = data[0];
  kov::EditLineSettings s;
  s.fixedWidth = (bits & 1) != 0;
  s.followCaret = (bits & 2) != 0;
  s.password = (bits & 4) != 0;
  s.clipboard = (bits & 8) != 0;
  s.opaque = (bits & 16) != 0;
  // Bit 6 feeds both this and the border style: 0x40 gives field type 2 and border style 1.
  s.fieldType = (bits >> 5) & 3;
  s.borderStyle = bits >> 6;
  kov::CEditLine line(nullptr);
  line.SetSettings(s);
  line.SetBox({5, 5, 5 + data[1], 25});
  line.SetText("start");
  Host host;
  kov::test::RecordingEditCanvas canvas(7, 12);
  line.SetMainWindow((bits & 1) == 0 ? &host : nullptr);
  size_t i = 2;
  // Yields 0 past the end, so an operation cut short still runs, with zero arguments.
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const uint8_t op = next();
    switch (op & 7) {
      case 0:
        line.OnChar(&host, next() + ((op & 8) != 0 ? 200 : 0));
        break;
      case 1: {
        host.shift = (op & 8) != 0;
        bool handled = false;
        line.OnKeyDown(handled, &host, kKeys[next() % 8]);
        break;
      }
      case 2:
        line.OnMouseDown(&host, next() - 20, next(), (op & 8) != 0);
        break;
      case 3:
        line.OnMouseMove(&host, next() - 20, 10, op >> 3);
        break;
      case 4: {
        const size_t length = next() * ((op & 8) != 0 ? 200 : 1);
        std::string text;
        // Operation byte 12 with count 1 pastes 200 characters: what is left of the input, then
        // 'x' as filler.
        for (size_t k = 0; k < length; ++k) text += static_cast<char>(i + k < size ? data[i + k] : 'x');
        // Never moves past size, which keeps size - i from wrapping.
        i += std::min(length, size - i);
        host.clipboard = text;
        line.DoClipboard(&host, kov::kClipboardPaste);
        break;
      }
      case 5:
        line.DoClipboard(&host, (op & 8) != 0 ? kov::kClipboardCut : kov::kClipboardCopy);
        break;
      case 6:
        line.SetMeasure((op & 8) != 0 ? std::make_shared<kov::test::FixedWidthMeasure>(7, 12) : nullptr);
        break;
      default:
        if ((op & 8) != 0)
          line.Activate(&host);
        else
          line.Deactivate(&host);
        // The start lies in -10 to 245 and the end in 0 to 255, so reversed and out-of-text ranges
        // occur.
        line.DeleteRange(next() - 10, next());
        break;
    }
    canvas.Clear();
    line.Draw(canvas);
  }
  return 0;
}
