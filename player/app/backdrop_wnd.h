// The backdrop window: a frameless window behind the main window that covers the work
// area (or the whole screen) with a colour and an optional picture, tiled, stretched or
// once at the top left. It never takes input; activating it activates the main window.
#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/base/colorref.h"
#include "platform/base/rect.h"
#include "platform/qt/bitmap.h"

namespace kov {

class Dc;

class CBackdropWnd : public QWidget {
 public:
  explicit CBackdropWnd(bool wholeScreen);
  ~CBackdropWnd() override;

  // The framework's initialisation: fitted to the screen, shown, disabled.
  void OnInitDialog();
  // Takes the whole screen or the work area, unless it has it already; nothing while
  // minimised.
  void FitToScreen();
  // 24-bit R, G, B pixels, top row first. Null pixels keep the picture and only store
  // the size.
  void SetPicture(const uint8_t* pixels, int width, int height);
  void ClearPicture();
  bool HasPicture() const { return m_bitmap != nullptr; }

  void SetColor(COLORREF color) { m_color = color; }
  void SetPictureMode(int mode) { m_pictureMode = mode; }
  void SetMainWindow(QWidget* window) { m_mainWindow = window; }

  // The screen covered: the colour, then the picture by its mode.
  void DrawBackground(Dc& dc) const;
  Size ScreenSize() const { return m_screen; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  BitmapPtr m_bitmap;
  int m_pictureWidth = 0;
  int m_pictureHeight = 0;
  bool m_wholeScreen;
  Size m_screen;
  COLORREF m_color = 0;
  int m_pictureMode = 0;
  QPointer<QWidget> m_mainWindow;
};

}  // namespace kov
