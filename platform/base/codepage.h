// The 8-bit code page that project texts, variables and scripts are held in. Windows-1252
// is built in; any other code page number goes through iconv ("CP<n>"). Conversion to
// Unicode happens only at the edges (Qt widgets, file names, clipboard, speech).
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace kov {

class CodePage {
 public:
  // Windows-1252.
  CodePage();
  // A Windows code page number (1250, 1251, 932, ...). An unknown number falls back to
  // 1252; Valid() then reports false.
  explicit CodePage(int codePage);
  ~CodePage();
  CodePage(const CodePage&);
  CodePage& operator=(const CodePage&);

  int Number() const;
  bool Valid() const;

  // Bytes in this code page to UTF-16 / UTF-8.
  std::u16string ToUtf16(std::string_view bytes) const;
  std::string ToUtf8(std::string_view bytes) const;
  // UTF-16 / UTF-8 to this code page; every character that does not map becomes "?".
  std::string FromUtf16(std::u16string_view text) const;
  std::string FromUtf8(std::string_view text) const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> m_impl;
};

// The process-wide code page of the player: 1252 unless the "CodePage" setting names
// another. Set once at start-up.
const CodePage& SystemCodePage();
void SetSystemCodePage(const CodePage& cp);

}  // namespace kov
