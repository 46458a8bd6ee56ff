// A font object (HFONT): a LOGFONT and, made on first use, its QFont mapping. Copies share
// the mapping.
#pragma once
#include <QString>
#include <memory>
#include <string_view>

#include "platform/base/logfont.h"
#include "platform/qt/font_mapping.h"

namespace kov {

class Font {
 public:
  // The system font a device context starts with: a 16-pixel cell, bold.
  Font();
  explicit Font(const LOGFONT& logFont);

  const LOGFONT& LogFont() const { return m_logFont; }
  const FontMapping& Mapping() const;
  const QFont& QtFont() const { return Mapping().font; }
  // Text bytes in the font's code page as Unicode.
  QString Decode(std::string_view bytes) const;

 private:
  LOGFONT m_logFont;
  mutable std::shared_ptr<FontMapping> m_mapping;
};

// The font a device context starts with.
LOGFONT SystemLogFont();

}  // namespace kov
