// The EFFECT object's renderer and the effect's drawing. Frames are computed Qt-free in
// the DIB layout, so putting one on the context is a single DIB transfer; the relief's
// drawing types work on a copy of what the context shows under the object.
#include <cstring>
#include <memory>
#include <span>

#include "imaging/draw/dib_section.h"
#include "platform/base/bitmap_info.h"
#include "platform/qt/dc.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/object_fields.h"
#include "player/pages/image_effect.h"
#include "player/pages/page_object.h"
#include "player/pages/draw/paint_pass.h"

namespace kov {

namespace {

BITMAPINFO FrameHeader(const EffectFrame& frame) {
  BITMAPINFO info;
  info.bmiHeader.biWidth = frame.width;
  info.bmiHeader.biHeight = frame.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void PutFrame(Dc& dc, int x, int y, const EffectFrame& frame) {
  dc.SetDIBitsToDevice(x, y, frame.width, frame.height, 0, 0, 0, frame.height,
                       std::span(frame.Bytes(), frame.ByteSize()), FrameHeader(frame), DIB_RGB_COLORS);
}

}  // namespace

void CImageEffect::Draw(Dc& dc, int x, int y, int w, int h) {
  if (DrawsOnTarget()) {
    CDIBSection area;
    area.CaptureFromDC(&dc, x, y, w, h);
    if (area.IsEmpty()) return;
    EffectFrame copy;
    if (!copy.Create(w, h)) return;
    std::memcpy(copy.pixels.data(), area.GetBits(), copy.ByteSize());
    DrawRelief(copy);
    PutFrame(dc, x, y, copy);
    return;
  }
  if (m_frame.IsEmpty()) return;
  if (w == m_frame.width && h == m_frame.height) {
    PutFrame(dc, x, y, m_frame);
    return;
  }
  dc.StretchDIBits(x, y, w, h, 0, 0, m_frame.width, m_frame.height,
                   std::span(m_frame.Bytes(), m_frame.ByteSize()), FrameHeader(m_frame), DIB_RGB_COLORS,
                   SRCCOPY);
}

void CPageObject::DrawEffect(Dc& dc, PaintPass* pass) {
  const Rect r = DrawnRect(*this);
  if (!m_effect) {
    std::unique_ptr<CImageEffect> effect = CImageEffect::FromObject(*this, r.Width(), r.Height());
    Rand15 ownRandom;
    Rand15& random = pass ? pass->Random() : ownRandom;
    effect->Init(Param(EffectFields::kEffectType), random);
    effect->Step(random);
    m_effect = std::move(effect);
  }
  if (auto* effect = dynamic_cast<CImageEffect*>(m_effect.get()))
    effect->Draw(dc, r.left, r.top, r.Width(), r.Height());
}

}  // namespace kov
