// A font as projects and profiles describe it: the Win32 LOGFONT fields with their Win32
// widths and a face name of at most 31 bytes (code-page bytes) plus a terminating zero.
// Qt-free, so that record readers can hold it; platform/qt maps it to a QFont.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kov {

inline constexpr size_t kLfFaceSize = 32;  // 31 bytes and the terminator

struct LOGFONT {
  int32_t lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: default
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;  // tenths of a degree, counter-clockwise
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;  // 0 default, 400 normal, 700 bold
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[kLfFaceSize] = {};

  // The face name up to its terminator (never past the 32 bytes).
  std::string FaceName() const { return std::string(lfFaceName, strnlen(lfFaceName, kLfFaceSize)); }
  // Stores a face name of at most 31 bytes and returns true; a longer one leaves the face
  // as it was and returns false.
  bool SetFaceName(std::string_view name) {
    if (name.size() >= kLfFaceSize) return false;
    std::memset(lfFaceName, 0, kLfFaceSize);
    if (!name.empty()) std::memcpy(lfFaceName, name.data(), name.size());
    return true;
  }

  friend bool operator==(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::memcmp(a.lfFaceName, b.lfFaceName, kLfFaceSize) == 0;
  }
};

// Win32 charset numbers that choose a code page for drawing.
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SYMBOL_CHARSET = 2;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr uint8_t HANGUL_CHARSET = 129;
inline constexpr uint8_t GB2312_CHARSET = 134;
inline constexpr uint8_t CHINESEBIG5_CHARSET = 136;
inline constexpr uint8_t OEM_CHARSET = 255;
inline constexpr uint8_t JOHAB_CHARSET = 130;
inline constexpr uint8_t HEBREW_CHARSET = 177;
inline constexpr uint8_t ARABIC_CHARSET = 178;
inline constexpr uint8_t GREEK_CHARSET = 161;
inline constexpr uint8_t TURKISH_CHARSET = 162;
inline constexpr uint8_t VIETNAMESE_CHARSET = 163;
inline constexpr uint8_t THAI_CHARSET = 222;
inline constexpr uint8_t EASTEUROPE_CHARSET = 238;
inline constexpr uint8_t RUSSIAN_CHARSET = 204;
inline constexpr uint8_t BALTIC_CHARSET = 186;

}  // namespace kov
