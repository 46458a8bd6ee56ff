/*
 * Keeps what the record readers share during one load and builds the fonts that objects can start
 * from. Fail adds to the same list as AddMessage before it throws, so the text is still in the
 * context once the exception is caught.
 */
#include "player/pages/record_read_context.h"

#include <cstring>

namespace kov {

namespace {

constexpr std::string_view kFontSection = "Font";

void SetFaceName(LOGFONT& font, std::string_view name) {
  // Tested before the memset, so a refused name leaves the old face whole; clearing the array also
  // supplies the closing zero.
  if (name.size() > sizeof(font.lfFaceName) - 1) return;
  std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
  std::memcpy(font.lfFaceName, name.data(), name.size());
}

}  // namespace

RecordCorruptException::RecordCorruptException(const std::string& message, size_t offset)
    : ArchiveException(Cause::BadLength, offset), m_message(message) {}

LOGFONT DefaultObjectFont() {
  LOGFONT font{};
  font.lfHeight = 20;
  font.lfWeight = 400;
  font.lfPitchAndFamily = 0x20;
  SetFaceName(font, "Arial");
  return font;
}

LOGFONT ReadFontProfile(const IProfileSettings& profile, const LOGFONT& start) {
  LOGFONT font = start;
  font.lfHeight = profile.GetProfileInt(kFontSection, "Height", font.lfHeight);
  font.lfWidth = profile.GetProfileInt(kFontSection, "Width", font.lfWidth);
  font.lfEscapement = profile.GetProfileInt(kFontSection, "Escape", font.lfEscapement);
  font.lfOrientation = profile.GetProfileInt(kFontSection, "Orient", font.lfOrientation);
  font.lfWeight = profile.GetProfileInt(kFontSection, "Weight", font.lfWeight);
  font.lfItalic = static_cast<uint8_t>(profile.GetProfileInt(kFontSection, "Italic", font.lfItalic));
  // The length is bounded in case the face fills its array without a closing zero.
  const std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName)));
  SetFaceName(font, profile.GetProfileString(kFontSection, "Name", face));
  return font;
}

void RecordReadContext::Fail(const std::string& text, const ArchiveReader& ar) {
  m_messages.push_back(text);
  throw RecordCorruptException(text, ar.Position());
}

int RecordReadContext::ClaimGifTimerId(int storedId) {
  int id = storedId;
  // A stored id in range is kept even if handed out before. With 10 and 11 taken, a stored 5 gets
  // 12.
  if (id < kFirstGifTimerId || id > kLastGifTimerId) {
    id = kFirstGifTimerId;
    for (int candidate = kFirstGifTimerId; candidate <= kLastGifTimerId; ++candidate) {
      if (!m_gifTimerIds.test(static_cast<size_t>(candidate))) {
        id = candidate;
        break;
      }
    }
  }
  // Kept ids are marked too, so that later searches pass over them.
  m_gifTimerIds.set(static_cast<size_t>(id));
  return id;
}

}  // namespace kov
