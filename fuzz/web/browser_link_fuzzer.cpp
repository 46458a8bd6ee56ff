// Bytes as the URLs a page navigates to: the first byte picks the code page and, bit by
// bit, which URLs are main-frame navigations; the rest is URLs separated by line feeds,
// each judged as the browser host judges it and fed to the origin tracker.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/web/browser_link.h"
#include "platform/base/strings.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const kov::CodePage codePages[] = {kov::CodePage(), kov::CodePage(1251), kov::CodePage(932)};
  const uint8_t control = data[0];
  const kov::CodePage& codePage = codePages[control % 3];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  kov::CLinkOrigin origin;
  size_t start = 0;
  int index = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view url = input.substr(start, end - start);
    const kov::NavigationVerdict verdict = kov::JudgeNavigation(url, codePage);
    // Decoding never grows the text: an escape is three bytes for one, and no character
    // takes more bytes in a code page than in UTF-8.
    Check(verdict.urlText.size() <= url.size());
    Check(verdict.intercepted == kov::IsPlayerLink(verdict.linkText));
    if (verdict.intercepted) {
      Check(!verdict.linkText.empty() && !IsBlank(verdict.linkText.front()) &&
            !IsBlank(verdict.linkText.back()));
      Check(verdict.urlText.find(verdict.linkText) != std::string::npos);
    } else {
      Check(verdict.linkText.empty());
    }
    const bool mainFrame = (control >> (index % 8)) & 1;
    origin.OnNavigationAccepted(url, mainFrame);
    if (origin.IsLocal(url)) Check(kov::IsLocalDocumentUrl(url));
    if (!kov::IsLocalDocumentUrl(url)) Check(!origin.IsLocal(url));
    start = end + 1;
    ++index;
  }
  return 0;
}
