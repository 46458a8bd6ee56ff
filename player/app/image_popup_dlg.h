// CImagePopupDlg, the window of the ViewImage command: one BMP or JPEG picture file in a
// window of the picture's size, kept on the screen, scaled down to the screen when it is
// larger, and hidden again by a click, Enter, Escape or a close request. The main window
// makes it at the first use and keeps it; each later ViewImage loads another picture into
// the same window. A dialog-style Qt window stands in for the modeless dialog.
#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/rect.h"

namespace kov {

class Dc;
class IDialogService;

// The size a width × height picture is drawn at on a screen of `screen`: its own, or
// scaled down to the screen's width and then its height, keeping its aspect.
Size PopupDrawnSize(uint32_t width, uint32_t height, Size screen);
// The window's rectangle (left, top, right, bottom of the frame) for a width × height
// picture, the window's frame at `topLeft` and frame sizes `frame`: moved left and up so
// that it ends at the screen's edges, never to a negative position, and no larger than
// the screen.
Rect PopupPlacement(Point topLeft, uint32_t width, uint32_t height, Size screen, Size frame);

class CImagePopupDlg : public QWidget {
 public:
  static constexpr int kTemplateId = 20056;

  // Messages go through `dialogs`; paths are project text in `codePage`.
  explicit CImagePopupDlg(IDialogService& dialogs, CodePage codePage = SystemCodePage());
  ~CImagePopupDlg() override;

  // Makes the window with `parent` (the main window) as its parent. True when made.
  bool Create(QWidget* parent);
  // Replaces the picture with the file's (".BMP" or ".JPG", in any case). On failure the
  // user is told, and the window keeps its picture.
  bool LoadImage(std::string_view path);
  // Sizes the window to the picture and keeps it on the screen.
  void PlaceOnScreen();
  // "CENTER": over the parent, or the screen without one.
  void CenterOverParent();
  // The close request, OK and Cancel: the window hides and stays.
  void OnClose() { hide(); }

  // The picture at the client's top-left corner, scaled to fit the screen.
  void Paint(Dc& dc);

  const std::vector<uint8_t>& Pixels() const { return m_pixels; }
  uint32_t ImageWidth() const { return m_width; }
  uint32_t ImageHeight() const { return m_height; }
  // Where the screen's size comes from: the primary screen's unless told otherwise.
  void SetScreenSize(std::function<Size()> screenSize) { m_screenSize = std::move(screenSize); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Size Screen() const;

  IDialogService& m_dialogs;
  CodePage m_codePage;
  std::vector<uint8_t> m_pixels;  // width × height × 3, rows top first; empty when none
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::function<Size()> m_screenSize;
  // The picture as last drawn: remade only when the picture or the drawn size changes.
  std::vector<uint8_t> m_scaled;
  Size m_scaledSize;
  uint64_t m_generation = 0;
  uint64_t m_scaledGeneration = 0;
};

}  // namespace kov
