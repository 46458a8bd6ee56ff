// The executor fixture names a member "slots", which Qt defines as a macro: it comes first.
#include "tests/script/script_executor_fixture.h"
// (its own block)
#include <gtest/gtest.h>

#include "player/app/commands/browser_commands.h"
#include "player/app/commands/media_commands.h"
#include "player/pages/page_object.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

// Turns each browser operation into one line of text, so that a test can compare both which calls
// were made and their order.
class RecordingBrowser : public IWebBrowserHost {
 public:
  void Navigate(const std::string& url) override { calls.push_back("navigate " + url); }
  void GoBack() override { calls.push_back("back"); }
  void GoForward() override { calls.push_back("forward"); }
  void Stop() override { calls.push_back("stop"); }
  void Refresh() override { calls.push_back("refresh"); }
  void Print() override { calls.push_back("print"); }
  void OpenHtmlFile() override { calls.push_back("openfile"); }
  std::vector<std::string> calls;
};

// Knows two names: "Web" is a browser object with a recorder attached, "Bare" one of the same kind
// with no browser behind it. Other names find nothing.
class BrowserHost : public FakeScriptHost {
 public:
  CPageObject* FindObjectByName(std::string_view reference, bool) override {
    if (reference == "Web") return web;
    if (reference == "Bare") return bare;
    return nullptr;
  }
  CPageObject* web = nullptr;
  CPageObject* bare = nullptr;
};

class PathMacros : public IMediaCommandHost {
 public:
  IVideoWindowMaker* VideoWindowMaker() override { return nullptr; }
  std::string ExpandPathMacros(std::string_view text) override {
    std::string out(text);
    ReplaceAll(out, "<SrcDir>", "/proj");
    return out;
  }
};

class BrowserCommandTest : public testing::Test {
 protected:
  // The raw recorder pointer is taken before the browser is moved into web. It stays valid as long
  // as web keeps that browser, so a test must not replace m_browserHost and go on using recorder.
  BrowserCommandTest() : executor(host) {
    host.executor = &executor;
    web.m_kind = ObjectKind::WEBBROWSER;
    auto browser = std::make_unique<RecordingBrowser>();
    recorder = browser.get();
    web.m_browserHost = std::move(browser);
    bare.m_kind = ObjectKind::WEBBROWSER;
    host.web = &web;
    host.bare = &bare;
    RegisterBrowserCommands(executor.Commands(), macros);
  }

  // Parse errors show up as boxes in the local dialog service, and the assertion then returns
  // before the script runs. It leaves only this function, so the calling test still goes on to its
  // own checks.
  void Run(const std::string& text) {
    RecordingDialogService quiet;
    script = std::make_unique<CScript>();
    script->ParseText(text, true,
                      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    ASSERT_TRUE(quiet.boxes.empty()) << text;
    executor.RunScript(*script);
  }

  // Members are built in this order: host has to come before executor, whose constructor takes it.
  BrowserHost host;
  CScriptExecutor executor;
  PathMacros macros;
  CPageObject web;
  CPageObject bare;
  RecordingBrowser* recorder = nullptr;
  std::unique_ptr<CScript> script;
};

// A verb has to match the whole argument apart from case. The address ending in "/Back" and "back
// " with its trailing blank are therefore navigated to.
TEST_F(BrowserCommandTest, VerbsInAnyCaseMapToTheirOperationsAndOtherTextNavigates) {
  struct Case {
    const char* argument;
    const char* call;
  };
  const Case cases[] = {
      {"back", "back"},
      {"FORWARD", "forward"},
      {"Refresh", "refresh"},
      {"sTop", "stop"},
      {"PRINT", "print"},
      {"OpenFile", "openfile"},
      // Anything else goes as given, through the path macros, in its own case.
      {"<SrcDir>\\Help\\Index.HTM", "navigate /proj\\Help\\Index.HTM"},
      {"http://127.0.0.1/Back", "navigate http://127.0.0.1/Back"},
      {"scriptcode0:Show Marker", "navigate scriptcode0:Show Marker"},
      {"back ", "navigate back "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // One recorder serves all the cases, so without this the calls of earlier cases would still be
    // in the list.
    recorder->calls.clear();
    Run(std::string("Browser(\"Web\", \"") + c.argument + "\")");
    EXPECT_EQ(recorder->calls, std::vector<std::string>{c.call});
  }
}

TEST_F(BrowserCommandTest, TheArgumentIsExpandedFirst) {
  // A variable's value goes through the same steps as literal text: where$ gives "<SrcDir>\a.htm",
  // which the macro turns into "/proj\a.htm", while verb$ gives "Back", which is taken as a verb.
  host.evaluator.SetStringVariable("where$", "<SrcDir>\\a.htm");
  host.evaluator.SetStringVariable("verb$", "Back");
  Run("Browser(\"Web\", \"where$\")\nBrowser(\"Web\", \"verb$\")");
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"navigate /proj\\a.htm", "back"}));
}

TEST_F(BrowserCommandTest, NothingWithoutObjectArgumentOrBrowser) {
  // The three lines each lack one thing: the argument, an object of that name, and a browser
  // attached to the object.
  Run("Browser(\"Web\", \"\")\nBrowser(\"None\", \"back\")\nBrowser(\"Bare\", \"back\")");
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
}  // namespace kov
