// The editing model of an input field: its text and masked copy, caret, selection and
// scrolling, the box it draws, and what characters, editing keys, presses, drags and the
// clipboard commands do to it. The main window's side (invalidating, the clipboard hot
// keys, the clipboard itself, committing the text to the field's variables) is reached
// through IEditLineHost; drawing goes through a canvas.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/colorref.h"
#include "platform/base/rect.h"
#include "player/pages/object_companions.h"
#include "player/pages/text_canvas.h"

namespace kov {

class CPageObject;

// The main window as an edit line sees it.
class IEditLineHost {
 public:
  virtual ~IEditLineHost() = default;
  virtual void InvalidateRect(const Rect& r) = 0;
  // The client area's width: a growing field stops 10 pixels before it.
  virtual int ClientWidth() const = 0;
  // Turns the three clipboard shortcuts (Ctrl+C, Ctrl+V, Ctrl+X) on or off.
  virtual void SetClipboardHotKeys(bool enabled) = 0;
  // Whether either Shift key is down.
  virtual bool ShiftDown() const = 0;
  // The clipboard's text in the project's code page (none: no text or no clipboard), and
  // putting text there.
  virtual std::optional<std::string> ClipboardText() = 0;
  virtual void SetClipboardText(std::string_view text) = 0;
  // Stores the field's text into its variables.
  virtual void CommitInputField(CPageObject* field) = 0;
};

// Virtual keys the edit line answers.
inline constexpr int kVkBack = 0x08;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDelete = 0x2E;

// Clipboard commands.
inline constexpr int kClipboardCopy = 1;
inline constexpr int kClipboardPaste = 2;
inline constexpr int kClipboardCut = 3;

// What the last change was, for the next draw's scrolling.
enum class EditAction { NONE, TYPED, LEFT, RIGHT, HOME, END, DELETED, PASTED };

// The settings a field's renderer copies from its object before every draw.
struct EditLineSettings {
  COLORREF textColor = 0;
  COLORREF backgroundColor = 0xFFFFFF;
  COLORREF borderColor = 0;
  bool opaque = false;
  int borderStyle = 3;  // 0 line, 1 raised, 2 sunken, other values none
  int fieldType = 0;    // 1 integer, 2 real number, other values any text
  bool fixedWidth = true;
  bool followCaret = false;
  bool password = false;
  bool clipboard = false;
};

class CEditLine : public IEditLine {
 public:
  // A paste longer than this is cut, so that a huge clipboard cannot stall every draw.
  static constexpr size_t kMaxPaste = 32767;

  explicit CEditLine(CPageObject* owner) : m_owner(owner) {}
  // Drops the edit line an object holds (none: nothing); the next draw makes a new one.
  static void DeleteThis(std::unique_ptr<IEditLine>& line) { line.reset(); }

  // The text; caret, anchor and first visible stay where they were.
  void SetText(std::string_view text);
  std::string GetText() const override { return m_text; }
  const std::string& MaskedText() const { return m_masked; }

  // The main window, set before it commits the field (none at first).
  void SetMainWindow(IEditLineHost* host) { m_mainWindow = host; }
  IEditLineHost* MainWindow() const { return m_mainWindow; }
  void SetSettings(const EditLineSettings& settings) { m_settings = settings; }
  const EditLineSettings& Settings() const { return m_settings; }
  // The box on screen, set by the renderer before every draw; a growing field's draw
  // moves its right edge.
  void SetBox(const Rect& box) { m_box = box; }
  const Rect& Box() const { return m_box; }
  // How the font of the last draw measures: a press places the caret with it at once.
  void SetMeasure(std::shared_ptr<const ITextMeasure> measure) { m_measure = std::move(measure); }
  const ITextMeasure* Measure() const { return m_measure.get(); }

  // Places a pending caret, scrolls, and draws the box, the text, the caret and the
  // selection.
  void Draw(IEditCanvas& canvas);

  // The whole text selected, caret at its start, and the field takes keys.
  void Activate(IEditLineHost* host);
  void Deactivate(IEditLineHost* host);
  // A press at (x, y): inside the box it takes the focus and places the caret (unless
  // `keepSelection` and something is selected); outside it the field loses the focus.
  void OnMouseDown(IEditLineHost* host, int x, int y, bool keepSelection);
  // A move while the button is held (bit 1 of keyFlags) drags the caret.
  void OnMouseMove(IEditLineHost* host, int x, int y, unsigned keyFlags);
  // A typed character (a code-page byte; a code above 255 stands for one the code page
  // cannot hold). True when it was taken, false when refused.
  bool OnChar(IEditLineHost* host, int character);
  // An editing key; `handled` says whether it was one.
  void OnKeyDown(bool& handled, IEditLineHost* host, int virtualKey);
  // Removes the characters between a and b (either order, clamped to the text) from both
  // texts; positions stay.
  void DeleteRange(int a, int b);
  // kClipboardCopy, kClipboardPaste or kClipboardCut; nothing without the clipboard flag.
  void DoClipboard(IEditLineHost* host, int command);

  int Caret() const { return m_caret; }
  int Anchor() const { return m_anchor; }
  int FirstVisible() const { return m_firstVisible; }
  EditAction LastAction() const { return m_lastAction; }
  bool Selecting() const { return m_selecting; }
  void StopSelecting() { m_selecting = false; }
  bool Focused() const { return m_focused; }
  CPageObject* Owner() const { return m_owner; }
  // For the handlers and tests: put the caret and the anchor (clamped) and the first
  // visible character.
  void SetSelection(int caret, int anchor);
  void SetFirstVisible(int first) { m_firstVisible = first; }

 private:
  int Length() const { return static_cast<int>(m_text.size()); }
  int Clamp(int position) const;
  const std::string& Shown() const { return m_settings.password ? m_masked : m_text; }
  // Deletes the selection, caret and anchor to its start; false when nothing is selected.
  bool DeleteSelection();
  void CutTo(int length);
  // The text from first visible on, measured: boundary k's x.
  int BoundaryX(const ITextMeasure& measure, int k) const;
  // The first boundary at or right of x, counted from first visible; none: past the end.
  std::optional<int> BoundaryAtOrRight(const ITextMeasure& measure, int x) const;
  void PlacePressedCaret(const ITextMeasure& measure);
  void PlaceDraggedCaret(const ITextMeasure& measure);
  // Where the text starts and what is drawn, after the last action's scrolling.
  std::string_view Scroll(const ITextMeasure& measure);
  Rect GrownInvalidation(IEditLineHost* host) const;
  void TakeFocus(IEditLineHost* host);

  IEditLineHost* m_mainWindow = nullptr;
  CPageObject* m_owner;
  std::string m_text;
  std::string m_masked;
  int m_caret = 0;  // -1 while a press waits to be placed
  int m_anchor = 0;
  int m_firstVisible = 0;
  EditAction m_lastAction = EditAction::NONE;
  bool m_selecting = false;
  bool m_focused = false;
  Point m_pressPoint;
  Point m_mousePoint;
  Rect m_box;
  EditLineSettings m_settings;
  std::shared_ptr<const ITextMeasure> m_measure;
};

}  // namespace kov
