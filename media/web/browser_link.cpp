/*
 * Turns an encoded URL into text and decides from that text whether a navigation is a player link.
 * JudgeNavigation decodes first, trims next and tests the prefix last, so a prefix written with
 * escapes or after spaces is still found. Locality is a separate path: CLinkOrigin combines the
 * scheme test with one flag, the only state kept between navigations.
 */
#include "media/web/browser_link.h"

#include <array>

#include "platform/base/strings.h"

namespace kov {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr std::array<std::string_view, 4> kLinkPrefixes = {
    "page:", "script:", "scriptcode0:", "scriptcode1:"};

}  // namespace

std::string DecodeNavigationUrl(std::string_view encoded, const CodePage& codePage) {
  std::string bytes;
  bytes.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    // Both digits must exist: "%41" gives 4 * 16 + 1 = 65, "A", while a trailing "%4" is copied as
    // it stands.
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      const int high = HexValue(encoded[i + 1]);
      const int low = HexValue(encoded[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(encoded[i]);
  }
  // Converted only once complete, since one character may span several escapes, as in "%C3%A9".
  return codePage.FromUtf8(bytes);
}

bool IsPlayerLink(std::string_view text) {
  for (std::string_view prefix : kLinkPrefixes) {
    if (text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix)) return true;
  }
  return false;
}

std::string UrlScheme(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(url[0])) return {};
  for (size_t i = 1; i < colon; ++i) {
    const char c = url[i];
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  }
  return ToLowerAscii(url.substr(0, colon));
}

bool IsLocalDocumentUrl(std::string_view url) {
  const std::string scheme = UrlScheme(url);
  return scheme == "file" || scheme == "about" || scheme == "data";
}

void CLinkOrigin::OnNavigationAccepted(std::string_view url, bool mainFrame) {
  // A local sub-frame changes nothing: only a local main-frame navigation clears the flag, because
  // it replaces the whole page.
  if (!IsLocalDocumentUrl(url)) {
    m_remoteSeen = true;
  } else if (mainFrame) {
    m_remoteSeen = false;
  }
}

bool CLinkOrigin::IsLocal(std::string_view shownUrl) const {
  return !m_remoteSeen && IsLocalDocumentUrl(shownUrl);
}

NavigationVerdict JudgeNavigation(std::string_view encodedUrl, const CodePage& codePage) {
  NavigationVerdict verdict;
  verdict.urlText = DecodeNavigationUrl(encodedUrl, codePage);
  const std::string trimmed = Trim(verdict.urlText);
  verdict.intercepted = IsPlayerLink(trimmed);
  if (verdict.intercepted) verdict.linkText = trimmed;
  return verdict;
}

}  // namespace kov
