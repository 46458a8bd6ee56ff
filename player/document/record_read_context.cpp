/*
 * Lays profile values over a starting font, and hands out frame timer ids from a bitset kept in
 * the context, so ids claimed earlier in a load steer later claims.
 */
#include "player/document/record_read_context.h"

namespace kov {

namespace {

constexpr std::string_view kFontSection = "Font";

}  // namespace

LOGFONT ReadFontProfile(const IProfileSettings& profile, const LOGFONT& start) {
  LOGFONT font = start;
  font.lfHeight = profile.GetProfileInt(kFontSection, "Height", font.lfHeight);
  font.lfWidth = profile.GetProfileInt(kFontSection, "Width", font.lfWidth);
  font.lfEscapement = profile.GetProfileInt(kFontSection, "Escape", font.lfEscapement);
  font.lfOrientation = profile.GetProfileInt(kFontSection, "Orient", font.lfOrientation);
  font.lfWeight = profile.GetProfileInt(kFontSection, "Weight", font.lfWeight);
  font.lfItalic = static_cast<uint8_t>(profile.GetProfileInt(kFontSection, "Italic", font.lfItalic));
  font.SetFaceName(profile.GetProfileString(kFontSection, "Name", font.FaceName()));
  return font;
}

// An id within the range is kept even if it was claimed before; one outside it is replaced by the
// lowest unclaimed id. When none is free, kFirstGifTimerId is handed out again. Either way the id
// is in range before it indexes the bitset.
int RecordReadContext::ClaimGifTimerId(int storedId) {
  int id = storedId;
  if (id < kFirstGifTimerId || id > kLastGifTimerId) {
    id = kFirstGifTimerId;
    for (int candidate = kFirstGifTimerId; candidate <= kLastGifTimerId; ++candidate) {
      if (!m_gifTimerIds.test(static_cast<size_t>(candidate))) {
        id = candidate;
        break;
      }
    }
  }
  m_gifTimerIds.set(static_cast<size_t>(id));
  return id;
}

}  // namespace kov
