// The one mapping from a LOGFONT to a QFont, and the table that turns Windows face names
// into the metric-compatible fonts installed here (fonts-liberation2), so that authored
// layouts keep their geometry.
//
// Heights: a negative lfHeight is the character height (em) in pixels, a positive one the
// cell height (ascent + descent), 0 the default cell of 16 pixels. Weight 0 is normal.
// Text is never antialiased and always fully hinted, so the same drawing gives the same
// pixels on every platform plugin. The escapement cannot live in a QFont; the device
// context rotates text by it. The charset chooses the code page that text bytes are
// decoded with for drawing and measuring.
#pragma once
#include <QFont>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/base/logfont.h"

namespace kov {

struct FontMapping {
  QFont font;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  CodePage codePage;
};

// Needs a QGuiApplication (the font database) when lfHeight is positive or lfWidth is set.
FontMapping MapLogFont(const LOGFONT& logFont);

// The installed family for a Windows face name (case-insensitive); other names are
// returned as they are and left to fontconfig's matching.
std::string SubstituteFaceName(std::string_view face);

// The code page of a Win32 charset: ANSI_CHARSET 1252, EASTEUROPE_CHARSET 1250, ...;
// DEFAULT_CHARSET the player's code page; SYMBOL_CHARSET bytes as they are (Latin-1).
CodePage CodePageForCharset(uint8_t charset);

}  // namespace kov
