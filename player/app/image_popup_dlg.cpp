/*
 * Loads one picture file into a memory buffer and paints it into a dialog-style window, through a
 * cached scaled copy when the picture is larger than the screen. LoadImage replaces buffer, size
 * and generation together; PlaceOnScreen and CenterOverParent then work from the current frame, so
 * they come after it. Paint compares generations to know when the scaled copy is out of date.
 * Mouse, key and close events only hide the window, so the picture stays loaded.
 */
#include "player/app/image_popup_dlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "imaging/draw/image_draw.h"
#include "imaging/image_library.h"
#include "platform/base/dialog_service.h"
#include "platform/base/winpath.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"
#include "player/document/project_loader.h"

namespace kov {

namespace {

constexpr std::string_view kCannotOpenImage = "Cannot open image ";

// The application's wait cursor for as long as a load takes, whichever way it ends.
class WaitCursor {
 public:
  // The override cursor needs a GUI application; the flag remembers whether one was set, so that
  // the destructor restores only what this object pushed.
  WaitCursor() : m_set(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_set) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (m_set) QGuiApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor a second time.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_set;
};

// Folds only the letters a to z on both sides, so the result does not depend on the locale.
bool EndsWithIgnoringCase(std::string_view path, std::string_view ending) {
  if (path.size() < ending.size()) return false;
  const std::string_view tail = path.substr(path.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(a) == upper(b);
  });
}

}  // namespace

// The height is tested after the width step, on the already reduced value. A 4000 × 2000 picture
// on a 1600 × 600 screen becomes 1600 × 800 and then 1200 × 600. Fractions are cut off, so a very
// flat picture can end with a side of 0, which Paint has to refuse.
Size PopupDrawnSize(uint32_t width, uint32_t height, Size screen) {
  if (width == 0 || height == 0) return {};
  const double aspect = static_cast<double>(width) / height;
  int64_t w = width, h = height;
  if (w > screen.cx) {
    w = screen.cx;
    h = static_cast<int64_t>(screen.cx / aspect);
  }
  if (h > screen.cy) {
    h = screen.cy;
    w = static_cast<int64_t>(aspect * screen.cy);
  }
  return {static_cast<int>(w), static_cast<int>(h)};
}

// Works in 64 bits, since an unsigned picture side added to a position may not fit an int. With x
// 1500, width 800, screen 1920 and frame 10, x becomes 1920 - 800 - 10 = 1110 and the right edge
// 1110 + 810 = 1920.
Rect PopupPlacement(Point topLeft, uint32_t width, uint32_t height, Size screen, Size frame) {
  int64_t x = topLeft.x, y = topLeft.y;
  // The picture is compared without the frame; the new place leaves room for it.
  if (x + int64_t{width} > screen.cx) x = int64_t{screen.cx} - width - frame.cx;
  if (y + int64_t{height} > screen.cy) y = int64_t{screen.cy} - height - frame.cy;
  // A picture wider or higher than the screen gives a negative place above; it starts at 0
  // instead, and the size is cut to the screen below.
  x = std::max<int64_t>(x, 0);
  y = std::max<int64_t>(y, 0);
  const int64_t w = std::min<int64_t>(int64_t{frame.cx} + width, screen.cx);
  const int64_t h = std::min<int64_t>(int64_t{frame.cy} + height, screen.cy);
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h)};
}

CImagePopupDlg::CImagePopupDlg(IDialogService& dialogs, CodePage codePage)
    : QWidget(nullptr, Qt::Dialog), m_dialogs(dialogs), m_codePage(std::move(codePage)) {}

CImagePopupDlg::~CImagePopupDlg() = default;

bool CImagePopupDlg::Create(QWidget* parent) {
  // The flag has to be passed again: setParent without flags would turn the dialog into a child
  // widget drawn inside the parent.
  setParent(parent, Qt::Dialog);
  return true;
}

Size CImagePopupDlg::Screen() const {
  return m_screenSize ? m_screenSize() : ScreenSize();
}

bool CImagePopupDlg::LoadImage(std::string_view path) {
  const WaitCursor wait;
  int32_t w = 0, h = 0;
  RgbImageHandle picture;
  // The file is opened by its native path, while the ending test and the message use the project's
  // own text.
  const std::string file = NativePath(path, m_codePage);
  if (EndsWithIgnoringCase(path, ".BMP")) {
    picture = ImageLoadBmpFile(file.c_str(), &w, &h);
  } else if (EndsWithIgnoringCase(path, ".JPG")) {
    picture = ImageLoadJpegFile(file.c_str(), &w, &h);
  }
  // Any ending other than the two also arrives here with no picture, and gets the same message as
  // a failed load.
  if (!picture) {
    m_dialogs.ShowMessage(std::string(kCannotOpenImage) + std::string(path));
    return false;
  }
  // The new buffer is had before the old picture goes, so that a failure keeps it.
  std::vector<uint8_t> pixels;
  try {
    pixels.assign(picture->Pixels(), picture->Pixels() + picture->ByteSize());
  } catch (const std::bad_alloc&) {
    m_dialogs.ShowMessage(kOutOfMemoryMessage);
    return false;
  }
  m_pixels = std::move(pixels);
  m_width = static_cast<uint32_t>(picture->Width());
  m_height = static_cast<uint32_t>(picture->Height());
  // Makes the scaled copy out of date. The count is at least 1 once a picture is loaded, which
  // leaves 0 free to mean that no valid copy exists.
  ++m_generation;
  return true;
}

void CImagePopupDlg::PlaceOnScreen() {
  if (m_width == 0 || m_height == 0) return;
  const QRect outer = frameGeometry();
  const Size frame{outer.width() - width(), outer.height() - height()};
  const Rect r = PopupPlacement({outer.x(), outer.y()}, m_width, m_height, Screen(), frame);
  // The placement counts the frame but resize takes the client size, so the frame is taken off
  // again: 810 less 10 gives 800. move, in contrast, takes the frame's corner.
  resize(std::max(r.Width() - frame.cx, 0), std::max(r.Height() - frame.cy, 0));
  move(r.left, r.top);
}

void CImagePopupDlg::CenterOverParent() {
  const QRect outer = frameGeometry();
  QRect over;
  if (QWidget* parent = parentWidget()) {
    over = parent->frameGeometry();
  } else {
    const Size screen = Screen();
    over = QRect(0, 0, screen.cx, screen.cy);
  }
  // Halving the difference of the sizes centres the frame; a window larger than the parent gets a
  // negative offset and sticks out equally on both sides.
  move(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2);
}

void CImagePopupDlg::Paint(Dc& dc) {
  if (m_pixels.empty() || m_width == 0 || m_height == 0) return;
  const Size size = PopupDrawnSize(m_width, m_height, Screen());
  if (size.cx <= 0 || size.cy <= 0) return;
  const int32_t pw = static_cast<int32_t>(m_width), ph = static_cast<int32_t>(m_height);
  // A picture that fits is drawn straight from its own pixels and needs no scaled copy.
  if (size.cx == pw && size.cy == ph) {
    ImageDraw(&dc, m_pixels.data(), pw, ph, 0, 0, pw, ph);
    return;
  }
  if (m_scaledGeneration != m_generation || m_scaledSize != size) {
    // The copy is marked invalid before its buffer is touched, so that after a failed allocation
    // or resize the next paint tries again rather than drawing half-made pixels.
    m_scaledGeneration = 0;
    try {
      m_scaled.assign(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 3, 0);
    } catch (const std::bad_alloc&) {
      m_scaled = {};
      return;
    }
    if (!ImageResize(m_pixels.data(), pw, ph, m_scaled.data(), size.cx, size.cy)) {
      m_scaled = {};
      return;
    }
    m_scaledSize = size;
    m_scaledGeneration = m_generation;
  }
  ImageDraw(&dc, m_scaled.data(), size.cx, size.cy, 0, 0, size.cx, size.cy);
}

void CImagePopupDlg::paintEvent(QPaintEvent* event) {
  // A side of 0 is raised to 1 so that the bitmap always has an area.
  BitmapPtr surface = Bitmap::Create(std::max(width(), 1), std::max(height(), 1), Bitmap::Format::TrueColor);
  if (!surface) return;
  {
    // The inner block ends the Dc before the painter reads the surface's image.
    Dc dc(surface);
    dc.FillSolidRect(Rect{0, 0, width(), height()}, GetSysColor(COLOR_BTNFACE));
    Paint(dc);
  }
  QPainter painter(this);
  // Only the exposed rectangles are copied, each from the same place in the surface.
  for (const QRect& r : event->region()) painter.drawImage(r, surface->Image(), r);
}

void CImagePopupDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) hide();
  QWidget::mouseReleaseEvent(event);
}

void CImagePopupDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      OnClose();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void CImagePopupDlg::closeEvent(QCloseEvent* event) {
  // An accepted close would let Qt carry out its own closing; the event is refused and the window
  // just hidden, ready for the next picture.
  event->ignore();
  OnClose();
}

}  // namespace kov
