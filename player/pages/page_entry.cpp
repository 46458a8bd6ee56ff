// Entering and leaving a page: what must exist while a page is on show (scroll bars,
// host windows, animations, effects, media, pictures kept in files) is made at entry and
// taken down when the page is left.
#include <cmath>
#include <vector>

#include "imaging/image_library.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "player/pages/internal/object_timers.h"
#include "player/pages/page.h"
#include "player/pages/page_window.h"

namespace kov {

namespace {

// Entry, ShowChildWindows and leaving all use this one test, so a kind added here is both shown
// and closed.
bool HasHostWindow(ObjectKind kind) {
  return kind == ObjectKind::EXTERNALAPP || kind == ObjectKind::WEBBROWSER || kind == ObjectKind::FLASH ||
         kind == ObjectKind::LISTBOX;
}

// Leaving the page frees the pictures that pass this test, and the next entry loads them again
// from their files.
bool KeepsPictureInFile(const CPageObject& o) {
  return o.m_kind == ObjectKind::IMAGE && o.Param(ImageFields::kPictureFromFile) == 1;
}

// Picture 1 of an IMAGE kept beside the program. A file that does not load leaves the
// object without a picture; nothing is reported.
void LoadExternalPicture(CPageObject& o, const std::string& programFolder, const std::string& pictureFolder) {
  // Pixels that are already there are kept, so entering again without leaving does not read the
  // file twice.
  if (o.Picture(ImageFields::kSourcePicture).HasPixels()) return;
  const std::string path = JoinPath(JoinPath(programFolder, pictureFolder), o.m_text);
  const std::string file = NativePath(path, SystemCodePage());
  int32_t width = 0;
  int32_t height = 0;
  // The last four characters choose the loader in any letter case: Photo.BMP is read as a bitmap,
  // while every other ending, .jpeg included, goes to the JPEG loader.
  RgbImageHandle image = ToLowerAscii(Right(o.m_text, 4)) == ".bmp"
                             ? ImageLoadBmpFile(file.c_str(), &width, &height)
                             : ImageLoadJpegFile(file.c_str(), &width, &height);
  if (!image) return;
  std::vector<uint8_t> pixels(image->Pixels(), image->Pixels() + image->ByteSize());
  if (!o.Picture(ImageFields::kSourcePicture)
           .Assign(std::move(pixels), static_cast<uint32_t>(image->Width()),
                   static_cast<uint32_t>(image->Height())))
    return;
  // The box takes the picture's size only after the pixels were accepted, so a failed load leaves
  // it as it was. With left at 100 and a width of 640, right becomes 740; the sum is made in 64
  // bits and capped.
  o.m_rect.right = static_cast<int>(std::min<int64_t>(int64_t{o.m_rect.left} + image->Width(), INT32_MAX));
  o.m_rect.bottom = static_cast<int>(std::min<int64_t>(int64_t{o.m_rect.top} + image->Height(), INT32_MAX));
  o.Param(ImageFields::kShowsDisplayedPicture) = 0;
}

}  // namespace

// Old timers go first, then the mouse state and unfinished fades are reset, and only then is each
// object started. This order keeps the timers set in the loop from being killed again by the
// clean-up.
void CPage::Activate(IPageWindow& window) {
  KillObjectTimers(window);
  window.KillTimer(kTimerParagraphArrow);
  window.KillTimer(kTimerVideoTime);

  PageInteractionState& s = m_interaction;
  s.underMouse = kNoObject;
  s.temporaryClickTarget1 = kNoObject;
  s.shownHoverTarget = kNoObject;
  s.pressOffset = {};
  s.pressed = 0;
  s.lastPressed = kNoObject;
  s.heldParagraph = kNoObject;
  m_reservedState = 0;

  // A fade cut off when the page was left would otherwise hide its object at the next
  // tick, whatever the object's hidden-at-entry flag says.
  for (const auto& object : m_objects) {
    if (object->m_fading == 0) continue;
    object->m_fading = 0;
    object->m_opacity = object->m_savedOpacity;
  }
  // Must agree with the flags cleared above, since OnTimer stops the fade timer when this count is
  // zero.
  m_fadingCount = 0;

  const std::string pictureFolder = window.PictureFolder();
  for (size_t i = 0; i < m_objects.size(); ++i) {
    CPageObject& o = *m_objects[i];
    o.m_mouseState = 0;
    // Drops whatever scripts or clicks did to visibility during the last visit. It has to come
    // before the switch, where animations and effects start only if the object is shown.
    o.m_hidden = o.m_hiddenAtEntry;
    switch (o.m_kind) {
      case ObjectKind::IMAGE:
        window.UpdateScrollBars(*this, i);
        break;
      case ObjectKind::ANIMATEDGIF:
        if (o.m_hidden == 0 && o.FlagWord(AnimatedGifFields::kAnimateFromEntry) != 0) {
          const int delay = o.GetGifFrameDelay(0);
          // A first frame without a positive delay gets no timer, so the picture stands still.
          if (delay > 0) window.SetTimer(o.TimerId(), GifTimerPeriod(o, delay));
        }
        break;
      case ObjectKind::EFFECT:
        // The effects share one timer id; StepEffects then advances each shown, unpaused one in a
        // single call.
        if (o.m_hidden == 0) window.SetTimer(kTimerEffects, o.Param(EffectFields::kTimerPeriod));
        break;
      case ObjectKind::MCIMEDIA:
        // Being hidden does not hold the media back; only kNoAutoPlay does.
        if (o.Param(MciMediaFields::kNoAutoPlay) == 0) window.MciCommand(o, "play", true);
        break;
      case ObjectKind::PANORAMA:
        window.CreatePanoramaView(o);
        break;
      default:
        if (HasHostWindow(o.m_kind)) {
          // No visibility flag is passed along, but m_hidden already has its entry value at this
          // point.
          window.ShowHostWindow(o);
          window.ApplyChildWindowRegion(*this, i);
        }
        break;
    }
    if (KeepsPictureInFile(o)) LoadExternalPicture(o, m_programFolder, pictureFolder);
  }
}

// Repeats only the scroll bar and host window part of Activate. Timers, media, hidden flags and
// the mouse state stay untouched, so it can be called while the page is in use.
void CPage::ShowChildWindows(IPageWindow& window) {
  for (size_t i = 0; i < m_objects.size(); ++i) {
    CPageObject& o = *m_objects[i];
    if (o.m_kind == ObjectKind::IMAGE)
      window.UpdateScrollBars(*this, i);
    else if (HasHostWindow(o.m_kind))
      window.ShowHostWindow(o);
  }
}

// Fade flags and m_fadingCount stay as they are when the fade timer is killed; the next Activate
// restores the opacities from them.
void CPage::Deactivate(IPageWindow& window) {
  window.KillTimer(FadeTimerId());
  for (const auto& object : m_objects) {
    CPageObject& o = *object;
    o.DestroyScrollBars();
    if (o.m_kind == ObjectKind::EFFECT) o.m_effect.reset();
    if (o.m_kind == ObjectKind::MCIMEDIA) window.MciCommand(o, "close", false);
    if (HasHostWindow(o.m_kind)) window.CloseHostWindow(o);
    if (KeepsPictureInFile(o)) o.Picture(ImageFields::kSourcePicture).Free();
  }
}

// Only forgets; no object is hidden or redrawn. shownHoverTarget is kept, so a later move over
// empty space can still hide that target.
void CPage::ResetMouseState() {
  PageInteractionState& s = m_interaction;
  s.underMouse = kNoObject;
  s.temporaryClickTarget1 = kNoObject;
  s.heldParagraph = kNoObject;
  s.pressOffset = {};
  s.pressed = 0;
  s.lastPressed = kNoObject;
  m_reservedState = 0;
  m_reservedText.clear();
}

void CPage::StopAllVideos() {
  for (const auto& object : m_objects)
    if (object->m_kind == ObjectKind::VIDEO && object->m_videoWindow) object->m_videoWindow->CloseVideo();
}

}  // namespace kov
