/*
 * Draws packed RGB pictures onto a device context by two routes. The opaque route turns the pixels
 * into 24-bit DIB rows and lets the context stretch them into the target rectangle. The
 * transparent route makes a device bitmap first, then combines it off screen with the target's
 * present pixels through two opposite masks. The entry points at the end own the engine that
 * collects the error code and store it when the drawing is over.
 */
#include "imaging/draw/image_draw.h"

#include <memory>

#include "imaging/draw/image_convert.h"
#include "imaging/image_thread_state.h"
#include "platform/qt/dc.h"

namespace kov {

int32_t Draw(ImageEngine& engine, Dc* dc, const uint8_t* pixels, int32_t width, int32_t height, int32_t x,
             int32_t y, int32_t destWidth, int32_t destHeight) {
  ImageDepthGuard depth;
  if (!pixels || !dc) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return 0;
  }
  if (!(dc->GetDeviceCaps(RASTERCAPS) & RC_STRETCHDIB)) {
    engine.code = IMAGE_ERR_DEVICE;
    return 0;
  }
  int64_t stride = 0;
  const std::vector<uint8_t> rows = ToDibBits(engine, pixels, width, height, &stride);
  if (rows.empty()) {
    engine.code = IMAGE_ERR_MEMORY;
    return 0;
  }
  BITMAPINFO info;
  info.bmiHeader = RgbDibHeader(width, height);
  info.bmiHeader.biSizeImage = 0;
  const int lines = dc->StretchDIBits(x, y, destWidth, destHeight, 0, 0, width, height, rows, info,
                                      DIB_RGB_COLORS, SRCCOPY);
  // StretchDIBits counts source rows, so a 100-row picture squeezed into 50 must still report 100.
  return lines == height ? 1 : 0;
}

int32_t MaskBlit(ImageEngine& engine, Dc* dc, const BitmapPtr& bitmap, int32_t x, int32_t y, COLORREF key) {
  ImageDepthGuard depth;
  if (!dc || !bitmap) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return 0;
  }
  const std::unique_ptr<Dc> picture = Dc::CreateCompatibleDC(dc);
  if (!picture) {
    engine.code = IMAGE_ERR_GDI;
    return 0;
  }
  const BitmapPtr previousPicture = picture->SelectBitmap(bitmap);
  const int w = bitmap->Width();
  const int h = bitmap->Height();

  // back and object hold masks; work and save are in the target's format.
  const std::unique_ptr<Dc> back = Dc::CreateCompatibleDC(dc);
  const std::unique_ptr<Dc> object = Dc::CreateCompatibleDC(dc);
  const std::unique_ptr<Dc> work = Dc::CreateCompatibleDC(dc);
  const std::unique_ptr<Dc> save = Dc::CreateCompatibleDC(dc);
  const BitmapPtr backBits = Bitmap::Create(w, h, Bitmap::Format::Monochrome);
  const BitmapPtr objectBits = Bitmap::Create(w, h, Bitmap::Format::Monochrome);
  const BitmapPtr workBits = dc->CreateCompatibleBitmap(w, h);
  const BitmapPtr saveBits = dc->CreateCompatibleBitmap(w, h);
  if (!back || !object || !work || !save || !backBits || !objectBits || !workBits || !saveBits) {
    // The caller's bitmap must not stay selected in the temporary context on this early exit
    // either.
    picture->SelectBitmap(previousPicture);
    engine.code = IMAGE_ERR_MEMORY;
    return 0;
  }
  back->SelectBitmap(backBits);
  object->SelectBitmap(objectBits);
  work->SelectBitmap(workBits);
  save->SelectBitmap(saveBits);
  picture->SetMapMode(dc->GetMapMode());

  // Has to come before the masking, which blackens the key pixels in the caller's own bitmap; this
  // copy is what puts them back at the end.
  save->BitBlt(0, 0, w, h, *picture, 0, 0, SRCCOPY);
  // Turned monochrome against the key as background, key pixels become white.
  const COLORREF previousBk = picture->SetBkColor(key);
  object->BitBlt(0, 0, w, h, *picture, 0, 0, SRCCOPY);
  // Put back before picture becomes a blit target: by the GDI rule a monochrome source takes its
  // white from the target's background colour, so the key left there would tint the mask.
  picture->SetBkColor(previousBk);
  back->BitBlt(0, 0, w, h, *object, 0, 0, NOTSRCCOPY);
  // The target's pixels are combined in work, so dc itself changes once, in the final copy. At a
  // key pixel, background 0x336699 AND white stays as it is, and OR with the blackened picture
  // leaves 0x336699; an opaque 0x102030 meets a background cleared to 0 and comes through
  // unchanged.
  work->BitBlt(0, 0, w, h, *dc, x, y, SRCCOPY);
  work->BitBlt(0, 0, w, h, *object, 0, 0, SRCAND);     // clears where the picture is opaque
  picture->BitBlt(0, 0, w, h, *back, 0, 0, SRCAND);    // clears the key pixels of the picture
  work->BitBlt(0, 0, w, h, *picture, 0, 0, SRCPAINT);  // the picture over the kept background
  dc->BitBlt(x, y, w, h, *work, 0, 0, SRCCOPY);
  picture->BitBlt(0, 0, w, h, *save, 0, 0, SRCCOPY);  // the bitmap as it was
  picture->SelectBitmap(previousPicture);
  return 1;
}

int32_t DrawTransparent(ImageEngine& engine, Dc* dc, const uint8_t* pixels, int32_t width, int32_t height,
                        int32_t x, int32_t y, COLORREF key) {
  ImageDepthGuard depth;
  const BitmapPtr bitmap = ImageToBitmap(pixels, width, height);
  if (!bitmap) return 0;
  return MaskBlit(engine, dc, bitmap, x, y, key);
}

int32_t ImageDraw(Dc* dc, const uint8_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                  int32_t destWidth, int32_t destHeight) {
  ImageEngine engine;
  const int32_t result = Draw(engine, dc, pixels, width, height, x, y, destWidth, destHeight);
  engine.StoreLastError();
  return result;
}

int32_t ImageDrawTransparent(Dc* dc, const uint8_t* pixels, int32_t width, int32_t height, int32_t x,
                             int32_t y, COLORREF key) {
  ImageEngine engine;
  const int32_t result = DrawTransparent(engine, dc, pixels, width, height, x, y, key);
  engine.StoreLastError();
  return result;
}

}  // namespace kov
