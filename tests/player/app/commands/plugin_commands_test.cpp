// PluginSet, PluginGet and PluginRun through the executor, with a recording plug-in host
// in an object of the current page.
#include "tests/script/script_executor_fixture.h"
// (its own block)
#include <gtest/gtest.h>

#include "player/app/commands/plugin_commands.h"
#include "player/pages/object_companions.h"
#include "player/pages/object_kind.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"

namespace kov {
namespace {

using Calls = std::vector<std::string>;

// Writes each call as one line of text into a list owned by the fixture. The plug-in and the
// picture share that list, so it keeps the order of calls, and an empty list shows that neither
// host was reached.
class RecordingPluginHost : public IPluginHost {
 public:
  explicit RecordingPluginHost(Calls& calls) : m_calls(calls) {}
  void SetFile(const std::string& text) override { m_calls.push_back("SetFile " + text); }
  void SetData(int32_t value) override { m_calls.push_back("SetData " + std::to_string(value)); }
  std::string GetFile() override {
    m_calls.push_back("GetFile");
    return "from plug-in";
  }
  int32_t GetData() override {
    m_calls.push_back("GetData");
    return 41;
  }
  void CallExport(const std::string& name) override { m_calls.push_back("CallExport " + name); }

 private:
  Calls& m_calls;
};

class PluginCommandsTest : public testing::Test, public IPluginCommandHost {
 protected:
  // The executor is built from the host, and the host points back to the executor, so that pointer
  // can only be set here in the body. The commands get the fixture itself as their host: the page
  // and the current file they see are its members.
  PluginCommandsTest() : executor(host) {
    host.executor = &executor;
    RegisterPluginCommands(executor.Commands(), *this);
    auto plugin = std::make_unique<CPageObject>();
    plugin->m_kind = ObjectKind::PLUGIN;
    plugin->m_name = "Plug";
    plugin->m_rect = {10, 20, 30, 40};
    plugin->m_pluginHost = std::make_unique<RecordingPluginHost>(calls);
    page.AddObject(std::move(plugin));
    // A picture that does have a plug-in host, so a lookup that looked only for a host and not at
    // the object's kind would be caught.
    auto picture = std::make_unique<CPageObject>();
    picture->m_kind = ObjectKind::IMAGE;
    picture->m_name = "Pic";
    picture->m_pluginHost = std::make_unique<RecordingPluginHost>(calls);
    page.AddObject(std::move(picture));
    auto bare = std::make_unique<CPageObject>();
    bare->m_kind = ObjectKind::PLUGIN;
    bare->m_name = "Bare";  // no host
    page.AddObject(std::move(bare));
  }

  CPage* CurrentPage() override { return hasPage ? &page : nullptr; }
  std::string CurrentFile() override { return currentFile; }
  void SetCurrentFile(const std::string& file) override { currentFile = file; }

  // Parse messages go to a dialog service of their own and must be absent. The ASSERT leaves only
  // this helper, so the calling test goes on after a failed parse.
  void Run(const std::string& text) {
    RecordingDialogService quiet;
    CScript script;
    script.ParseText(text, true,
                     ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    ASSERT_TRUE(quiet.boxes.empty()) << text;
    script.m_ownerName = "Owner";
    executor.RunScript(script);
  }

  FakeScriptHost host;
  CScriptExecutor executor;
  CPage page{""};
  bool hasPage = true;
  std::string currentFile = "C:\\Docs\\a.txt";
  Calls calls;
};

TEST_F(PluginCommandsTest, EachCommandReachesTheHostAndThenTheExportOfTheValue) {
  struct Case {
    const char* script;
    Calls calls;
    bool repaints;
  };
  // The value and the export name can differ. "2+3" reaches SetData as 5, but the export is called
  // with the text as written, and "<File>" sends the current path while the export still gets
  // "<File>". A name such as "text$" is replaced by its variable's value, Bump, for both.
  const Case cases[] = {
      {R"(PluginSet("Plug", "5"))", {"SetData 5", "CallExport 5"}, true},
      {R"(PluginSet("Plug", "2+3"))", {"SetData 5", "CallExport 2+3"}, true},
      {R"(PluginSet("Plug", "text$"))", {"SetFile Bump", "CallExport Bump"}, true},
      {R"(PluginSet("Plug", "<File>"))", {"SetFile C:\\Docs\\a.txt", "CallExport <File>"}, false},
      {R"(PluginGet("Plug", "count"))", {"GetData", "CallExport count"}, false},
      {R"(PluginGet("Plug", "name$"))", {"GetFile", "CallExport name$"}, false},
      {R"(PluginGet("Plug", "<File>"))", {"GetFile", "CallExport <File>"}, false},
      {R"(PluginRun("Plug", "Bump"))", {"CallExport Bump"}, false},
      {R"(PluginRun("Plug", "text$"))", {"CallExport Bump"}, false},
      {R"(PluginRun("which$", "Bump"))", {"CallExport Bump"}, false},
      // Found by its exact name, only as a plug-in object with its host.
      {R"(PluginRun("plug", "Bump"))", {}, false},
      {R"(PluginRun("Pic", "Bump"))", {}, false},
      {R"(PluginRun("Bare", "Bump"))", {}, false},
      {R"(PluginSet("Plug", ""))", {}, false},
  };
  // The recordings are cleared for each row, but the current file carries over. The PluginSet row
  // with "<File>" must stay ahead of the PluginGet row with "<File>", which overwrites the path
  // the former expects.
  for (const Case& c : cases) {
    calls.clear();
    host.invalidations.clear();
    host.evaluator.SetStringVariable("text$", "Bump");
    host.evaluator.SetStringVariable("which$", "Plug");
    Run(c.script);
    EXPECT_EQ(calls, c.calls) << c.script;
    EXPECT_EQ(!host.invalidations.empty(), c.repaints) << c.script;
    if (c.repaints && !host.invalidations.empty()) {
      // The plug-in's rectangle {10, 20, 30, 40} grown by one on each side.
      EXPECT_EQ(host.invalidations.front().rect, (Rect{9, 19, 31, 41})) << c.script;
    }
  }
}

TEST_F(PluginCommandsTest, PluginGetStoresWhatThePluginGives) {
  Run(R"(PluginGet("Plug", "count"))");
  double count = 0;
  ASSERT_TRUE(host.evaluator.GetNumberVariable("count", count));
  EXPECT_EQ(count, 41);
  Run(R"(PluginGet("Plug", "name$"))");
  std::string name;
  ASSERT_TRUE(host.evaluator.GetStringVariable("name$", name));
  EXPECT_EQ(name, "from plug-in");
  // Here the text goes to SetCurrentFile and not into a variable.
  Run(R"(PluginGet("Plug", "<File>"))");
  EXPECT_EQ(currentFile, "from plug-in");
}

TEST_F(PluginCommandsTest, WithoutACurrentPageNothingIsFound) {
  // The plug-in is still on the page, so the empty list can only come from CurrentPage returning
  // null.
  hasPage = false;
  Run(R"(PluginRun("Plug", "Bump"))");
  EXPECT_EQ(calls, Calls{});
}

}  // namespace
}  // namespace kov
