// CBubble, the tooltip bubble: a small frameless window with a thin black border that
// shows an object's tooltip text once the mouse has rested over the object for half a
// second. The main window owns one and feeds it the mouse; it never takes the focus or
// activation from the main window. A tool-tip window of Qt's, shown without activation,
// stands in for the owned pop-up window.
#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/rect.h"
#include "platform/qt/font.h"

namespace kov {

class CBubble : public QWidget {
 public:
  static constexpr int kHoverTimerId = 2;
  static constexpr int kHoverDelayMs = 500;

  CBubble();
  ~CBubble() override;
  CBubble(const CBubble&) = delete;
  CBubble& operator=(const CBubble&) = delete;

  // Makes the window for `owner` (its client coordinates are the hover points; may be
  // null) and, the first time in the process, the shared font. True when made.
  bool Create(QWidget* owner);
  // Takes effect only for the font made by the process's first Create.
  void SetPointSize(int points) { m_pointSize = -points; }
  int GetLineHeight() const;
  bool IsCreated() const { return m_created != 0; }
  void DestroyWindow();

  // Shows `text` with the bubble's top-left corner at the screen point (x, y), kept on
  // the primary screen.
  void ShowAt(int x, int y, std::string_view text);
  void Hide();

  // The owner's mouse, in its client coordinates.
  void StartHover(int x, int y, std::string_view text);
  void TrackMouse(int x, int y);
  void StopHover();

  // Timer 2 has run out.
  void OnTimer();

  // The bubble's own text (code-page bytes), which sizes and fills the window.
  void SetWindowText(std::string_view text);
  const std::string& WindowText() const { return m_text; }

  // State, for the main window's checks and for tests.
  bool IsShownFlag() const { return m_shown != 0; }
  bool IsHovering() const { return m_hover != 0; }
  bool IsTimerRunning() const { return m_timer.isActive(); }
  const std::string& PendingText() const { return m_pendingText; }
  Point Anchor() const { return m_anchor; }

  // The font of every bubble (a cell height of the point size at 96 dots per inch,
  // normal weight, the Swiss family without a face name), made by the first Create.
  static const Font* SharedFont();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void KillHoverTimer() { m_timer.stop(); }
  QPoint OwnerToScreen(Point p) const;

  int m_shown = 0;
  int m_pointSize = -8;  // negated, as stored
  int m_created = 0;
  std::string m_pendingText;
  Point m_anchor;
  int m_hover = 0;
  std::string m_text;
  QPointer<QWidget> m_owner;
  QTimer m_timer;
};

// The bubble's top-left corner for a window of w × h at the wanted screen point (x, y) on
// a desktop whose right and bottom edges are `right` and `bottom`: kept one pixel before
// those edges, a negative y at 0, a negative x centring the bubble on |x|.
Point BubblePosition(int64_t x, int64_t y, int64_t w, int64_t h, int64_t right, int64_t bottom);

}  // namespace kov
