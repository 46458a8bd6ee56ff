// The input field's editing model: typing, editing keys, presses and drags, the
// clipboard commands, and the draw that scrolls the text by the last action, places the
// caret and paints box, text, caret and selection.
#include "player/pages/edit_line.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "player/pages/internal/first_true.h"

namespace kov {

namespace {

constexpr COLORREF kWhite = MakeRgb(255, 255, 255);
constexpr COLORREF kLight = MakeRgb(224, 224, 224);
constexpr COLORREF kShadow = MakeRgb(128, 128, 128);
constexpr COLORREF kDark = MakeRgb(64, 64, 64);
// A growing field keeps this far from the main window's right edge.
constexpr int64_t kRightGap = 10;
// The text starts this far inside the box, and the box is this much wider than the text.
constexpr int kInset = 2;
constexpr int64_t kGrowthMargin = 4;

int ClampInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Box edges come from page coordinates that may lie anywhere; they wrap as the page's do.
int Off(int v, int d) {
  return static_cast<int>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
}

// Judges single characters and not their place, so 5-3 passes type 1. For types 1 and 2 control
// characters fail here, and OnChar reports them as not taken.
bool AcceptedByType(int fieldType, int c) {
  const bool digitOrMinus = (c >= '0' && c <= '9') || c == '-';
  if (fieldType == 1) return digitOrMinus;
  if (fieldType == 2) return digitOrMinus || c == '.' || c == 'e';
  return true;
}

bool Inside(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int64_t WidthOf(const ITextMeasure& measure, std::string_view text) {
  return measure.TextExtent(text).cx;
}

}  // namespace

// m_masked holds one asterisk per byte of m_text, and each edit changes both, so a position is
// valid in either. Caret, anchor and first visible position are left alone and may lie past a
// shorter text, so their users clamp them.
void CEditLine::SetText(std::string_view text) {
  m_text = text;
  m_masked.assign(m_text.size(), '*');
}

int CEditLine::Clamp(int position) const {
  return std::clamp(position, 0, Length());
}

void CEditLine::SetSelection(int caret, int anchor) {
  m_caret = Clamp(caret);
  m_anchor = Clamp(anchor);
}

// Takes the ends in either order. Caret and anchor are left to the caller, since they may now lie
// past the end.
void CEditLine::DeleteRange(int a, int b) {
  const int lo = Clamp(std::min(a, b));
  const int hi = Clamp(std::max(a, b));
  m_text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
  m_masked.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
}

bool CEditLine::DeleteSelection() {
  if (m_caret == m_anchor) return false;
  const int lo = std::min(m_caret, m_anchor);
  DeleteRange(m_caret, m_anchor);
  m_caret = m_anchor = lo;
  return true;
}

// Callers pass at most the current length, as resize would pad a longer one. Views taken from
// Shown() earlier keep the old length, so Scroll fetches it again afterwards.
void CEditLine::CutTo(int length) {
  m_text.resize(static_cast<size_t>(length));
  m_masked.resize(static_cast<size_t>(length));
}

// A growing field may be wider at the next draw, so everything from its left edge to the window's
// right edge is repainted. The host must not be null unless the width is fixed.
Rect CEditLine::GrownInvalidation(IEditLineHost* host) const {
  if (m_settings.fixedWidth) return m_box;
  return {m_box.left, m_box.top, host->ClientWidth(), m_box.bottom};
}

void CEditLine::TakeFocus(IEditLineHost* host) {
  m_focused = true;
  if (host != nullptr) {
    host->InvalidateRect(m_box);
    host->SetClipboardHotKeys(true);
  }
}

void CEditLine::Activate(IEditLineHost* host) {
  m_caret = 0;
  m_anchor = Length();
  m_pressPoint = m_mousePoint = {-1, -1};
  TakeFocus(host);
}

void CEditLine::Deactivate(IEditLineHost* host) {
  m_selecting = false;
  if (!m_focused) return;
  m_focused = false;
  if (host != nullptr) {
    host->InvalidateRect(m_box);
    host->SetClipboardHotKeys(false);
  }
}

void CEditLine::OnMouseDown(IEditLineHost* host, int x, int y, bool keepSelection) {
  // Both points start equal; Draw moves the caret to the mouse only once they differ, so a plain
  // click keeps the caret where the press placed it.
  m_pressPoint = m_mousePoint = {x, y};
  if (!Inside(m_box, x, y)) {
    m_selecting = false;
    Deactivate(host);
    return;
  }
  // The value -1 marks a caret still to be placed from the press point. With keepSelection and an
  // existing selection both ends stay, and a following drag moves the caret against the old
  // anchor.
  if (!keepSelection || m_caret == m_anchor) m_caret = m_anchor = -1;
  TakeFocus(host);
  m_selecting = true;
  // Placed now, with what the last draw measured, so that a key or a paste before the
  // next draw acts at the press and not at -1.
  if (m_caret == -1 && m_measure) PlacePressedCaret(*m_measure);
}

void CEditLine::OnMouseMove(IEditLineHost* host, int x, int y, unsigned keyFlags) {
  if (!m_selecting) return;
  if ((keyFlags & 1) == 0) m_selecting = false;
  if (m_selecting && m_focused) {
    m_mousePoint = {x, y};
    if (host != nullptr) host->InvalidateRect(m_box);
  }
}

bool CEditLine::OnChar(IEditLineHost* host, int character) {
  m_selecting = false;
  // A growing field stops taking characters once its right edge passes the gap: in a window 800
  // wide, at 791 or more.
  if (!m_settings.fixedWidth && host != nullptr &&
      int64_t{m_box.right} > int64_t{host->ClientWidth()} - kRightGap)
    return false;
  if (!m_focused) return false;
  if (!AcceptedByType(m_settings.fieldType, character)) return false;
  // Control characters, and characters the code page cannot hold, are taken and dropped.
  if (character < 32 || character > 255) return true;
  m_caret = Clamp(m_caret);
  m_anchor = Clamp(m_anchor);
  // Removing a selection that began left of the visible part would leave the caret hidden, so the
  // view moves back to it.
  if (DeleteSelection()) m_firstVisible = std::min(m_firstVisible, m_caret);
  m_text.insert(static_cast<size_t>(m_caret), 1, static_cast<char>(character));
  m_masked.insert(static_cast<size_t>(m_caret), 1, '*');
  m_caret = m_anchor = m_caret + 1;
  // Only noted here: the next Scroll, which has a measure at hand, acts on it and clears it.
  m_lastAction = m_settings.followCaret ? EditAction::TYPED : EditAction::NONE;
  if (host != nullptr) host->InvalidateRect(GrownInvalidation(host));
  return true;
}

void CEditLine::OnKeyDown(bool& handled, IEditLineHost* host, int virtualKey) {
  m_selecting = false;
  handled = false;
  if (!m_focused) return;
  // Only Left and Right heed Shift, by leaving the anchor behind; Home and End drop the selection
  // either way.
  const bool shift = host != nullptr && host->ShiftDown();
  m_caret = Clamp(m_caret);
  m_anchor = Clamp(m_anchor);
  m_lastAction = EditAction::NONE;
  handled = true;
  EditAction action = EditAction::NONE;
  switch (virtualKey) {
    case kVkBack:
      if (!DeleteSelection() && m_caret > 0) {
        DeleteRange(m_caret - 1, m_caret);
        m_caret = m_anchor = m_caret - 1;
      }
      action = EditAction::DELETED;
      break;
    case kVkDelete:
      if (!DeleteSelection() && m_caret < Length()) DeleteRange(m_caret, m_caret + 1);
      action = EditAction::DELETED;
      break;
    case kVkHome:
      m_caret = m_anchor = 0;
      action = EditAction::HOME;
      break;
    case kVkEnd:
      m_caret = m_anchor = Length();
      action = EditAction::END;
      break;
    case kVkLeft:
      if (m_caret > 0) {
        --m_caret;
        if (!shift) m_anchor = m_caret;
      }
      action = EditAction::LEFT;
      break;
    case kVkRight:
      if (m_caret < Length()) {
        ++m_caret;
        if (!shift) m_anchor = m_caret;
      }
      action = EditAction::RIGHT;
      break;
    default:
      handled = false;
      break;
  }
  if (m_settings.followCaret) m_lastAction = action;
  if (host != nullptr) host->InvalidateRect(m_box);
}

void CEditLine::DoClipboard(IEditLineHost* host, int command) {
  // A field the Show command has left inactive is not the one the user is editing.
  if (!m_settings.clipboard || host == nullptr || !m_focused) return;
  m_caret = Clamp(m_caret);
  m_anchor = Clamp(m_anchor);
  const int lo = std::min(m_caret, m_anchor);
  const int hi = std::max(m_caret, m_anchor);
  if (command == kClipboardCopy || command == kClipboardCut) {
    // Nothing selected puts nothing on the clipboard, and leaves what the user had there.
    if (m_settings.password || lo == hi) return;
    host->SetClipboardText(
        std::string_view(m_text).substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo)));
    if (command == kClipboardCut) {
      DeleteRange(lo, hi);
      host->InvalidateRect(m_box);
      m_caret = m_anchor = lo;
      host->CommitInputField(m_owner);
    }
    return;
  }
  if (command != kClipboardPaste) return;
  std::optional<std::string> pasted = host->ClipboardText();
  if (!pasted) return;
  // Clipboard text ends at its first NUL.
  pasted->resize(std::min({pasted->find('\0'), pasted->size(), kMaxPaste}));
  m_text.replace(static_cast<size_t>(lo), static_cast<size_t>(hi - lo), *pasted);
  m_masked.replace(static_cast<size_t>(lo), static_cast<size_t>(hi - lo), pasted->size(), '*');
  host->InvalidateRect({m_box.left, m_box.top, host->ClientWidth(), m_box.bottom});
  m_caret = m_anchor = lo + static_cast<int>(pasted->size());
  // Set without regard to followCaret, since a growing field needs it too: Scroll then cuts the
  // text at the window, whose width it reads through m_mainWindow because Draw passes no host.
  m_lastAction = EditAction::PASTED;
  m_mainWindow = host;
  host->CommitInputField(m_owner);
}

// The x of the boundary after k characters, counted from the first visible one. With the box at
// 100 and characters 8 wide, a k of 2 gives 100 + 2 + 16 = 118.
int CEditLine::BoundaryX(const ITextMeasure& measure, int k) const {
  const std::string_view rest = std::string_view(Shown()).substr(static_cast<size_t>(Clamp(m_firstVisible)));
  return ClampInt(int64_t{m_box.left} + kInset + WidthOf(measure, rest.substr(0, static_cast<size_t>(k))));
}

std::optional<int> CEditLine::BoundaryAtOrRight(const ITextMeasure& measure, int x) const {
  const size_t count = static_cast<size_t>(Length() - Clamp(m_firstVisible));
  const size_t k =
      FirstTrue(0, count, [&](size_t n) { return BoundaryX(measure, static_cast<int>(n)) >= x; });
  if (k > count) return std::nullopt;
  return static_cast<int>(k);
}

void CEditLine::PlacePressedCaret(const ITextMeasure& measure) {
  const std::optional<int> k = BoundaryAtOrRight(measure, m_pressPoint.x);
  if (!k) {
    m_caret = m_anchor = Length();
    return;
  }
  int boundary = *k;
  if (boundary > 0) {
    const int64_t before = BoundaryX(measure, boundary - 1);
    // Picks the nearer side of the character pressed: between boundaries at 102 and 110 the middle
    // is 106, so 105 goes to 102 and 106 stays at 110.
    const int64_t middle = before + (BoundaryX(measure, boundary) - before) / 2;
    if (m_pressPoint.x < middle) --boundary;
  }
  m_caret = m_anchor = Clamp(m_firstVisible) + boundary;
}

void CEditLine::PlaceDraggedCaret(const ITextMeasure& measure) {
  const std::optional<int> k = BoundaryAtOrRight(measure, m_mousePoint.x);
  m_caret = k ? Clamp(m_firstVisible) + *k : Length();
}

// Returns the part of the shown text to draw, a view that holds until the text changes. A growing
// field adapts its box; a fixed one either cuts off what does not fit or, with followCaret, keeps
// the text and moves m_firstVisible.
std::string_view CEditLine::Scroll(const ITextMeasure& measure) {
  const int64_t w = int64_t{m_box.Width()} - kGrowthMargin;
  const EditAction action = m_lastAction;
  // Each action scrolls once; a repaint without a new one leaves the view where it is.
  m_lastAction = EditAction::NONE;

  if (!m_settings.fixedWidth) {
    if ((action == EditAction::PASTED || m_settings.password) && m_mainWindow != nullptr) {
      const int64_t limit = int64_t{m_mainWindow->ClientWidth()} - kRightGap;
      const std::string_view s = Shown();
      const size_t n = FirstTrue(0, s.size(), [&](size_t k) {
        return int64_t{m_box.left} + WidthOf(measure, s.substr(0, k)) + kGrowthMargin > limit;
      });
      if (n <= s.size()) {
        // The character that first crosses the limit is kept. With the box at 0, a limit of 90 and
        // characters 8 wide, 11 characters stay and the right edge is at 92, after which OnChar
        // takes no more.
        CutTo(static_cast<int>(n));
        m_caret = m_anchor = static_cast<int>(n);
      }
    }
    m_box.right = ClampInt(int64_t{m_box.left} + WidthOf(measure, Shown()) + kGrowthMargin);
    m_firstVisible = Clamp(m_firstVisible);
    return std::string_view(Shown()).substr(static_cast<size_t>(m_firstVisible));
  }

  const std::string_view s = Shown();
  const size_t length = s.size();
  if (!m_settings.followCaret) {
    if (WidthOf(measure, s) > w) {
      // The first length that overflows, less one: for a w of 50 and characters 8 wide, 7 need 56,
      // so 6 stay.
      const size_t n =
          FirstTrue(1, length, [&](size_t k) { return WidthOf(measure, s.substr(0, k)) > w; }) - 1;
      CutTo(static_cast<int>(n));
      if (m_caret > static_cast<int>(n)) m_caret = static_cast<int>(n);
      if (m_anchor > static_cast<int>(n)) m_anchor = static_cast<int>(n);
    }
    m_firstVisible = Clamp(m_firstVisible);
    return std::string_view(Shown()).substr(static_cast<size_t>(m_firstVisible));
  }

  const size_t caret = static_cast<size_t>(Clamp(m_caret));
  size_t first = static_cast<size_t>(Clamp(m_firstVisible));
  // The width of the characters from `from` up to the caret.
  auto toCaret = [&](size_t from) {
    return from >= caret ? 0 : WidthOf(measure, s.substr(from, caret - from));
  };
  // The longest run from `first` that fits.
  auto fitting = [&]() {
    const size_t n =
        FirstTrue(1, length - first, [&](size_t k) { return WidthOf(measure, s.substr(first, k)) > w; }) - 1;
    return s.substr(first, n);
  };
  std::string_view drawn;
  // No rule moves the first visible character past the caret: in a box too narrow for
  // any text they would otherwise count on without end.
  switch (action) {
    case EditAction::TYPED:
      // Skips just enough for the caret to fit: with w 50, characters 8 wide, first 0 and caret
      // 10, the run of 80 is too long and first becomes 4.
      if (first < caret && toCaret(first) > w)
        first = std::min(FirstTrue(first + 1, caret, [&](size_t from) { return toCaret(from) <= w; }), caret);
      drawn = s.substr(first);
      break;
    case EditAction::LEFT:
      if (caret < first) --first;
      drawn = fitting();
      break;
    case EditAction::RIGHT:
      if (first < caret && toCaret(first) > w) ++first;
      drawn = fitting();
      break;
    case EditAction::HOME:
      first = 0;
      drawn = s;
      break;
    case EditAction::END: {
      // The longest tail that fits: with 20 characters 8 wide and a w of 50 it has 6, so first
      // becomes 14.
      const size_t trailing =
          FirstTrue(1, length, [&](size_t k) { return WidthOf(measure, s.substr(length - k)) > w; }) - 1;
      first = length - trailing;
      drawn = s.substr(first);
      break;
    }
    case EditAction::DELETED:
      // A caret left of the view brings back one character before it as well: caret 5 with first 8
      // gives 4.
      if (caret < first) first = caret == 0 ? 0 : caret - 1;
      drawn = s.substr(first);
      break;
    case EditAction::PASTED:
      // Searches from 0 and not from first, so the view may also move left and shows as much
      // before the caret as fits.
      first = std::min(FirstTrue(0, caret, [&](size_t from) { return toCaret(from) <= w; }), caret);
      drawn = s.substr(first);
      break;
    case EditAction::NONE:
      drawn = s.substr(first);
      break;
  }
  m_firstVisible = static_cast<int>(first);
  return drawn;
}

void CEditLine::Draw(IEditCanvas& canvas) {
  // Scroll comes first because it settles m_firstVisible and the right edge, which the caret
  // placement and the box below use.
  const std::string_view drawn = Scroll(canvas);

  if (m_selecting) {
    if (m_caret == -1)
      PlacePressedCaret(canvas);
    else if (m_mousePoint != m_pressPoint)
      PlaceDraggedCaret(canvas);
  }

  if (m_settings.opaque) canvas.FillSolidRect(m_box, m_settings.backgroundColor);
  const Rect inner{Off(m_box.left, 1), Off(m_box.top, 1), Off(m_box.right, -1), Off(m_box.bottom, -1)};
  switch (m_settings.borderStyle) {
    case 0:
      canvas.FrameRect(m_box, m_settings.borderColor);
      break;
    case 1:
      canvas.Draw3dRect(inner, kLight, kShadow);
      canvas.Draw3dRect(m_box, kWhite, kDark);
      break;
    case 2:
      canvas.Draw3dRect(inner, kDark, kLight);
      canvas.Draw3dRect(m_box, kShadow, kWhite);
      break;
    default:
      break;
  }
  const Rect clip{Off(m_box.left, kInset), Off(m_box.top, kInset), Off(m_box.right, -kInset),
                  Off(m_box.bottom, -kInset)};
  // Starts at the same x as BoundaryX, so that presses and drags hit the characters as drawn. The
  // clip cuts text that runs past the box.
  canvas.ClippedTextOut(clip.left, m_box.top, clip, drawn, m_settings.textColor);

  if (m_focused) {
    auto offset = [&](int position) {
      // A caret or anchor scrolled out on the left counts as 0 and one beyond the drawn text as
      // its end, so the block keeps to the drawn text.
      const int count = std::clamp(position - m_firstVisible, 0, static_cast<int>(drawn.size()));
      return WidthOf(canvas, drawn.substr(0, static_cast<size_t>(count)));
    };
    const int64_t a = offset(m_caret);
    const int64_t b = offset(m_anchor);
    // Without a selection the block is 1 wide and serves as the caret. Caret offset 8 and anchor
    // offset 40 give 33; the other way round the width is -31.
    canvas.InvertBlock(ClampInt(int64_t{m_box.left} + kInset + a), clip.top, ClampInt(b - a + 1),
                       ClampInt(int64_t{m_box.bottom} - m_box.top - 2 * kInset));
  }
}

}  // namespace kov
