// The executor fixture names a member "slots", which Qt defines as a macro: it comes first.
#include "tests/script/script_executor_fixture.h"
// (its own block)
#include <gtest/gtest.h>

#include <memory>

#include "player/app/commands/flash_commands.h"
#include "player/pages/object_companions.h"
#include "player/pages/page_object.h"

namespace kov {
namespace {

// A Flash host that records the operations and answers from its fields.
class RecordingFlash : public IFlashHost {
 public:
  // The three setters append one line each to calls, in the form a test compares, so both the
  // arguments and the order of the commands are checked.
  void RunCommand(const std::string& text) override { calls.push_back("run " + text); }
  void SetVariable(const std::string& name, const std::string& value) override {
    calls.push_back("set " + name + "=" + value);
  }
  std::string GetVariable(const std::string& name) override {
    calls.push_back("get " + name);
    return variable;
  }
  void SetFrame(int frame) override { calls.push_back("frame " + std::to_string(frame)); }
  // Unlike the other getters, this one leaves no entry in calls; the frame test looks at the
  // stored variables instead.
  int GetFrame() override { return frame; }
  // The answer carries the asked name, so "movie" gives "P:movie" and a test can tell which
  // property was read.
  std::string GetProperty(const std::string& name) override {
    calls.push_back("prop " + name);
    return "P:" + name;
  }
  std::vector<std::string> calls;
  std::string variable;
  int frame = 0;
};

// Two names resolve and all others give null, so a script can name an object with a Flash host,
// one without, or none at all.
class FlashScriptHost : public FakeScriptHost {
 public:
  CPageObject* FindObjectByName(std::string_view reference, bool) override {
    if (reference == "Fl") return flash;
    if (reference == "Bare") return bare;
    return nullptr;
  }
  CPageObject* flash = nullptr;
  CPageObject* bare = nullptr;
};

class FlashCommandsTest : public testing::Test {
 protected:
  // The host and the executor refer to each other, so the host must be declared first and gets its
  // pointer back here.
  FlashCommandsTest() : executor(host) {
    host.executor = &executor;
    RegisterFlashCommands(executor.Commands());
    // The kind is not tested: any object with a Flash host takes the commands.
    flashObject.m_kind = ObjectKind::IMAGE;
    auto made = std::make_unique<RecordingFlash>();
    // The plain pointer is taken before ownership moves to the object; it stays valid while
    // flashObject keeps its host.
    flash = made.get();
    flashObject.m_flashHost = std::move(made);
    host.flash = &flashObject;
    host.bare = &bareObject;
  }

  // Each "|" becomes a line break, so one string holds several script lines. A message during
  // parsing fails the test, and ASSERT_TRUE then leaves Run before the script is executed.
  void Run(std::string text) {
    ReplaceAll(text, "|", "\n");
    RecordingDialogService quiet;
    script = std::make_unique<CScript>();
    script->ParseText(text, true,
                      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    ASSERT_TRUE(quiet.boxes.empty()) << text;
    executor.RunScript(*script);
  }
  // The start value comes back if the lookup writes nothing, which keeps an unset variable apart
  // from a stored 0.
  double Number(std::string_view name) {
    double v = -12345;
    host.evaluator.GetNumberVariable(name, v);
    return v;
  }
  std::string Text(std::string_view name) {
    std::string v = "<unset>";
    host.evaluator.GetStringVariable(name, v);
    return v;
  }

  FlashScriptHost host;
  CScriptExecutor executor;
  CPageObject flashObject;
  CPageObject bareObject;
  RecordingFlash* flash = nullptr;
  std::unique_ptr<CScript> script;
};

TEST_F(FlashCommandsTest, CommandsReachTheHostWithTheirArguments) {
  Run("Flash(\"Fl\", \"play\")|Flash(\"Fl\", \"<SrcDir>\\intro.swf\")|FlashSetVar(\"Fl\", \"name,value\")|"
      "FlashSetVar(\"Fl\", \"name\")|FlashSetVar(\"Fl\", \"a,b,c\")|FlashSetFrame(\"Fl\", \"3.9\")|"
      "FlashGetProp(\"Fl\", \"movie,m$\")|FlashGetProp(\"Fl\", \"movie\")|"
      "Flash(\"Bare\", \"play\")|Flash(\"Missing\", \"play\")|Flash(\"Fl\", \"\")");
  // Eleven lines give six calls. A variable without a value, a property without a target variable,
  // an empty text and objects without a host send nothing. The third part of "a,b,c" is dropped,
  // "3.9" is cut to 3, and <SrcDir> arrives unexpanded.
  const std::vector<std::string> calls{
      "run play", "run <SrcDir>\\intro.swf", "set name=value", "set a=b", "frame 3", "prop movie"};
  EXPECT_EQ(flash->calls, calls);
  EXPECT_EQ(Text("m$"), "P:movie");
}

TEST_F(FlashCommandsTest, GetVarStoresANumberOrTheText) {
  // A leading number is enough: "12abc" stores 12. Text without one, and the empty text, go to the
  // string variable.
  const struct {
    const char* value;
    bool number;
    double n;
  } cases[] = {{"12abc", true, 12}, {"abc", false, 0}, {"-2.5", true, -2.5}, {"", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    flash->variable = c.value;
    // Numbers and strings are separate variables under the same name. Both get a known value
    // first, so the text cases can show that the number was left at -1.
    host.evaluator.SetNumberVariable("v", -1);
    host.evaluator.SetStringVariable("v", "none");
    Run("FlashGetVar(\"Fl\", \"name,v\")");
    if (c.number) {
      EXPECT_EQ(Number("v"), c.n);
    } else {
      EXPECT_EQ(Text("v"), c.value);
      EXPECT_EQ(Number("v"), -1);
    }
  }
  // With no variable to store into, the host is not even asked.
  flash->calls.clear();
  Run("FlashGetVar(\"Fl\", \"name\")");
  EXPECT_TRUE(flash->calls.empty());
}

TEST_F(FlashCommandsTest, GetFrameStoresTextIntoADollarNameElseANumber) {
  flash->frame = 4;
  Run("FlashGetFrame(\"Fl\", \"f$\")|FlashGetFrame(\"Fl\", \"f\")");
  EXPECT_EQ(Text("f$"), "4");
  EXPECT_EQ(Number("f"), 4);
}

}  // namespace
}  // namespace kov
