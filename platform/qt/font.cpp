/*
 * Keeps a LOGFONT and puts off the costly mapping until metrics, the QFont or decoding ask for it.
 */
#include "platform/qt/font.h"

namespace kov {

LOGFONT SystemLogFont() {
  LOGFONT lf;
  lf.lfHeight = 16;
  lf.lfWeight = 700;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = 0x22;  // variable pitch, swiss
  lf.SetFaceName("System");
  return lf;
}

Font::Font() : m_logFont(SystemLogFont()) {}

Font::Font(const LOGFONT& logFont) : m_logFont(logFont) {}

// Fills the mutable pointer although const. A copy taken before the first call builds its own
// mapping.
const FontMapping& Font::Mapping() const {
  if (!m_mapping) m_mapping = std::make_shared<FontMapping>(MapLogFont(m_logFont));
  return *m_mapping;
}

QString Font::Decode(std::string_view bytes) const {
  const std::u16string text = Mapping().codePage.ToUtf16(bytes);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kov
