/*
 * Builds the default object font and the exception that ends a load with its message and offset.
 */
#include "player/pages/record_context.h"

namespace kov {

RecordCorruptException::RecordCorruptException(const std::string& message, size_t offset)
    : ArchiveException(Cause::BadLength, offset), m_message(message) {}

LOGFONT DefaultObjectFont() {
  LOGFONT font{};
  font.lfHeight = 20;
  font.lfWeight = 400;
  font.lfPitchAndFamily = 0x20;
  font.SetFaceName("Arial");
  return font;
}

void IRecordContext::Fail(const std::string& text, const ArchiveReader& ar) {
  // Noted before the throw, because nothing after the throw runs here.
  AddMessage(text);
  throw RecordCorruptException(text, ar.Position());
}

}  // namespace kov
