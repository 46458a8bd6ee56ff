// The small window shown while the speech engine sets up: frameless, 152 × 26 dialog units
// at the classic dialog font's base units (6 × 13), so 228 × 42 pixels, centred on the
// screen, black with two lines of white text.
#pragma once
#include <QWidget>

namespace kov {

class Dc;

inline constexpr int kTtsWaitWidth = 228;
inline constexpr int kTtsWaitHeight = 42;
inline constexpr char kTtsWaitLine1[] = "Starting Text-To-Speech Engine.";
inline constexpr char kTtsWaitLine2[] = "Please Wait...";
inline constexpr int kTtsWaitTextX = 10;
inline constexpr int kTtsWaitLine1Y = 5;
inline constexpr int kTtsWaitLine2Y = 22;

class CTtsWaitDlg : public QWidget {
 public:
  CTtsWaitDlg();
  // Centres the window on the screen (the parent is always none), shows it and paints it
  // before returning.
  bool Create(QWidget* parent);
  // What the window shows, drawn on `dc`.
  static void OnPaint(Dc& dc);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kov
