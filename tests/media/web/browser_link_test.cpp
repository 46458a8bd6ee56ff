#include "media/web/browser_link.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(BrowserLink, NavigationsAreDecodedInFullTrimmedAndJudgedByTheirStart) {
  struct Case {
    std::string_view encoded;
    std::string_view link;  // empty: navigated
  };
  const Case cases[] = {
      {"page:Next", "page:Next"},
      {"PaGe:Next", "PaGe:Next"},
      {"SCRIPTCODE1:x", "SCRIPTCODE1:x"},
      {"%20%20page:next%20%20", "page:next"},
      {"scriptcode0:Message%20%22Hi%22", "scriptcode0:Message \"Hi\""},
      {"scriptcode0:a%5B1%5D%3C%3E", "scriptcode0:a[1]<>"},
      {"script:caf%C3%A9", "script:caf\xE9"},
      {"page:%E2%82%AC", "page:\x80"},
      {"page:%E4%B8%AD", "page:?"},  // does not map to the code page
      {"page:%FF%FE", "page:??"},    // not UTF-8
      {"page:50%", "page:50%"},      // escapes that are none stay as written
      {"page:%4", "page:%4"},
      {"page:%zz%2", "page:%zz%2"},
      {"page:%2541", "page:%41"},  // decoded once
      {"scriptcode1:x%0D%0Ay", "scriptcode1:x\r\ny"},
      {"http://h/x/page:y", ""},
      {"pages:x", ""},
      {"page", ""},
      {"scriptcode2:x", ""},
      {"file:///tmp/page:x.html", ""},
  };
  const CodePage cp1252;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    const NavigationVerdict v = JudgeNavigation(c.encoded, cp1252);
    EXPECT_EQ(v.intercepted, !c.link.empty());
    EXPECT_EQ(v.linkText, c.link);
  }
  // "CBK_URLpath" gets the decoded URL whether it is a link or not.
  EXPECT_EQ(JudgeNavigation("http://h/a%20b", cp1252).urlText, "http://h/a b");
}

TEST(BrowserLink, SchemesAndLocalDocuments) {
  struct Case {
    std::string_view url;
    std::string_view scheme;
    bool local;
  };
  const Case cases[] = {
      {"file:///tmp/a.html", "file", true},
      {"FILE:///tmp/a.html", "file", true},
      {"about:blank", "about", true},
      {"data:text/html,x", "data", true},
      {"http://127.0.0.1/", "http", false},
      {"https://x/", "https", false},
      {"blob:file:///x", "blob", false},
      {"C:\\page.htm", "", false},  // a drive
      {"a.b-c+d:x", "a.b-c+d", false},
      {"1http:x", "", false},
      {"no scheme", "", false},
      {"", "", false},
      {":x", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlScheme(c.url), c.scheme);
    EXPECT_EQ(IsLocalDocumentUrl(c.url), c.local);
  }
}

TEST(BrowserLink, AnythingRemoteSinceTheMainFramesLastNavigationMakesThePageRemote) {
  CLinkOrigin origin;
  const std::string_view local = "file:///tmp/a.html";
  const std::string_view remote = "http://127.0.0.1/a.html";
  origin.OnNavigationAccepted(local, true);
  EXPECT_TRUE(origin.IsLocal(local));
  EXPECT_FALSE(origin.IsLocal(remote));  // what the main frame shows counts too
  origin.OnNavigationAccepted("about:srcdoc", false);
  origin.OnNavigationAccepted("data:text/html,x", false);
  EXPECT_TRUE(origin.IsLocal(local));
  origin.OnNavigationAccepted(remote, false);  // a remote frame
  EXPECT_FALSE(origin.IsLocal(local));
  origin.OnNavigationAccepted(local, false);  // a local frame does not make it local again
  EXPECT_FALSE(origin.IsLocal(local));
  origin.OnNavigationAccepted(local, true);  // a new local document does
  EXPECT_TRUE(origin.IsLocal(local));
  origin.OnNavigationAccepted(remote, true);
  EXPECT_FALSE(origin.IsLocal(local));
}

}  // namespace
}  // namespace kov
