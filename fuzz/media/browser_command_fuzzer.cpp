// Arbitrary bytes as a mimeapps.list, as a desktop entry and as an Exec line; the bytes
// after the first NUL, when there is one, are the address handed to the browser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/externalapp/browser_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view url = "http://example.org/";
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    url = text.substr(nul + 1);
    text = text.substr(0, nul);
  }
  for (const std::string& id : kov::DefaultApplicationsOf(text, "text/html")) {
    if (id.empty()) std::abort();
  }
  (void)kov::SplitExecLine(text);
  const std::optional<std::string> exec = kov::DesktopEntryExec(text);
  for (std::string_view line :
       {std::string_view(text), exec ? std::string_view(*exec) : std::string_view()}) {
    const std::string command = kov::BrowserCommandFromExec(line, url);
    if (command.empty()) continue;
    // A command that was made splits, and its last word is the address as given.
    const std::optional<std::vector<std::string>> words = kov::SplitExecLine(command);
    if (!words || words->size() < 2 || words->back() != url) std::abort();
  }
  return 0;
}
