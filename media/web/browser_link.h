// What the web browser host makes of the URLs a page navigates to: the text a link hands
// to the main window, whether it is one of the player's own links ("page:", "script:",
// "scriptcode0:", "scriptcode1:"), and whether the document it comes from is local. Links
// are outside input (any page can write any URL), so everything here takes arbitrary
// bytes; it is Qt-free so that the fuzz target can run it alone.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/codepage.h"

namespace kov {

// The URL as the page wrote it: `encoded` is the engine's percent-encoded form. Every
// valid escape is undone (the engine escapes quotes, brackets and non-ASCII that script
// links need as written); an escape that is not one ("%", "%4", "%zz") is kept as it
// stands. The bytes are UTF-8 and come out in `codePage`, "?" where a character does
// not map.
std::string DecodeNavigationUrl(std::string_view encoded, const CodePage& codePage);

// A link the main window acts on instead of navigating: the text begins with one of the
// four prefixes, in any case.
bool IsPlayerLink(std::string_view text);

// The scheme of a URL (the text before its first ":"), lower-cased; empty when the text
// has none. A single letter is a drive ("C:\x"), not a scheme.
std::string UrlScheme(std::string_view url);

// A document the player trusts to run script links: "file:", "about:" and "data:".
bool IsLocalDocumentUrl(std::string_view url);

// Whether links come from a local document: the main frame and every frame loaded since
// the main frame's last navigation must all be local documents. The engine tells no link
// which frame wrote it, so a page that loaded anything remote since its last main-frame
// navigation counts as remote as a whole.
class CLinkOrigin {
 public:
  // A navigation the host let through.
  void OnNavigationAccepted(std::string_view url, bool mainFrame);
  // `shownUrl`: what the main frame shows now (a refused or failed navigation leaves the
  // earlier document in place, so the accepted URLs alone do not tell).
  bool IsLocal(std::string_view shownUrl) const;

 private:
  bool m_remoteSeen = false;
};

// One navigation judged: the text that "CBK_URLpath" receives, the link text (trimmed)
// and whether the host intercepts it.
struct NavigationVerdict {
  std::string urlText;
  std::string linkText;
  bool intercepted = false;
};
NavigationVerdict JudgeNavigation(std::string_view encodedUrl, const CodePage& codePage);

}  // namespace kov
