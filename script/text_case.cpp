#include "script/text_case.h"

#include <locale.h>
#include <wctype.h>

namespace kov {

namespace {

// The byte whose character is `partner`, or `byte` itself when the partner is no single
// byte of the code page (or the mapping left the character as it was).
uint8_t PartnerByte(const CodePage& codePage, uint8_t byte, char16_t character, wint_t partner) {
  if (partner == static_cast<wint_t>(character) || partner > 0xFFFF) return byte;
  const std::u16string wide(1, static_cast<char16_t>(partner));
  const std::string back = codePage.FromUtf16(wide);
  if (back.size() != 1 || codePage.ToUtf16(back) != wide) return byte;
  return static_cast<uint8_t>(back[0]);
}

}  // namespace

TextCaseTables::TextCaseTables(const CodePage& codePage) {
  for (int i = 0; i < 256; ++i) {
    m_lower[i] = m_upper[i] = static_cast<uint8_t>(i);
  }
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  for (int i = 0; i < 256; ++i) {
    const auto byte = static_cast<uint8_t>(i);
    if (i < 128) {
      // ASCII maps the same in every code page, also when the locale is missing.
      if (i >= 'A' && i <= 'Z') m_lower[i] = static_cast<uint8_t>(i + 32);
      if (i >= 'a' && i <= 'z') m_upper[i] = static_cast<uint8_t>(i - 32);
      continue;
    }
    if (!utf8) continue;
    const std::u16string wide = codePage.ToUtf16(std::string(1, static_cast<char>(byte)));
    if (wide.size() != 1) continue;
    const char16_t c = wide[0];
    // A byte that does not stand for a character of its own (a lead byte, an unassigned
    // code) decodes to the replacement character or "?".
    if (c == u'\uFFFD' || c == u'?') continue;
    m_lower[i] = PartnerByte(codePage, byte, c, towlower_l(c, utf8));
    m_upper[i] = PartnerByte(codePage, byte, c, towupper_l(c, utf8));
  }
  if (utf8) freelocale(utf8);
}

std::string TextCaseTables::Map(const Table& table, std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(table[static_cast<uint8_t>(c)]);
  return out;
}

}  // namespace kov
