/*
 * Sets up a page object, takes it down and answers small questions about its animation and bars.
 * The destructor releases the owned companions in a fixed order. It clears the pending layout
 * first, so the layout call inside FreeImages finds nothing to do there, while any other caller of
 * FreeImages may still set that layout off.
 */
#include "player/pages/page_object.h"

namespace kov {

CPageObject::CPageObject() : m_font(DefaultObjectFont()) {}

CPageObject::~CPageObject() {
  // A layout never made is not made now.
  m_pendingLayout = 0;
  // Companions go first, in the order that lets each take down what the next relies on.
  m_effect.reset();
  m_pluginHost.reset();
  m_matrixCells.clear();
  if (m_programWindow) {
    if (Param(ExternalAppFields::kCloseProgram) != 0)
      m_programWindow->CloseHosted();
    else
      m_programWindow->TerminateHosted();
    m_programWindow.reset();
  }
  m_flashHost.reset();
  m_browserHost.reset();
  m_editLine.reset();
  m_paragraphLayout.reset();
  if (m_videoWindow) {
    m_videoWindow->DestroyWindow();
    m_videoWindow.reset();
  }
  m_listWindow.reset();
  FreeImages();
  m_gifAnimation.reset();
  m_metafile.reset();
  m_imageView.hScrollBar.reset();
  m_imageView.vScrollBar.reset();
}

void CPageObject::FreeImages() {
  EnsureImageLayout();
  for (PictureBuffer& picture : m_pictures) picture.Free();
  m_backupPicture.Free();
}

void CPageObject::CreateGifAnimation() {
  m_gifAnimation = std::make_unique<CGifAnimation>();
}

int CPageObject::GetGifFrameDelay(int frame) const {
  GifFrameInfo info;
  if (!m_gifAnimation || m_gifAnimation->GetFrameInfo(frame, &info) == 0) return 0;
  return info.delay == 0 ? 1 : info.delay;
}

Rect CPageObject::GetOuterRect() const {
  Rect outer = m_rect;
  // The horizontal bar adds to the height and the vertical one to the width; without bars the
  // result equals m_rect.
  if (m_imageView.hScrollBar) outer.bottom += m_imageView.hScrollBar->NonClientHeight();
  if (m_imageView.vScrollBar) outer.right += m_imageView.vScrollBar->NonClientWidth();
  return outer;
}

}  // namespace kov
