// A main window for the settings commands: real pages and objects built in code, the
// executor with the settings commands registered, the recording dialog service, and
// fakes for the backdrop, the list-box window, the page's create operation and the image
// pop-up that record what reached them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings.h"
#include "player/app/commands/settings_commands.h"
#include "player/pages/object_companions.h"
#include "player/pages/object_fields.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "script/script_host.h"
#include "tests/support/fake_expr_services.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {

// The colours are only stored, while applying and redrawing are listed in order, so a test can see
// whether new colours or fonts were put to use. Both colours start as 1 and not 0, which lets a
// test tell black from a colour that was never set.
struct FakeListBox : IListBoxSettings {
  void SetBackgroundColor(COLORREF c) override { background = c; }
  void SetTextColor(COLORREF c) override { text = c; }
  void ApplyColors() override { calls.push_back("ApplyColors"); }
  // Handed out by reference: the commands change the font in place and then call ApplyFont.
  LOGFONT& Font() override { return font; }
  void ApplyFont() override { calls.push_back("ApplyFont"); }
  void Redraw() override { calls.push_back("Redraw"); }
  COLORREF background = 1, text = 1;
  LOGFONT font;
  std::vector<std::string> calls;
};

// The counter belongs to the test, so it can still be read after the window object is gone.
struct FakeVideoWindow : IVideoWindow {
  explicit FakeVideoWindow(int& destroyed) : destroyed(destroyed) {}
  void DestroyWindow() override { ++destroyed; }
  int& destroyed;
};

// Serves both interfaces, so the executor and the settings commands work on the same pages,
// variables and dialogs. The recordings are public members for the tests to read, and the switches
// among them can be changed before a run.
class SettingsHost : public IScriptHost, public ISettingsCommandHost {
 public:
  SettingsHost() {
    page.m_name = "Page 1";
    second.m_name = "Page2";
    master.m_name = "Master Page";
  }
  // --- IScriptHost
  bool HasWindow() const override { return true; }
  bool HasCurrentPage() const override { return true; }
  std::string ExpandVariableName(std::string_view text) override {
    const std::string t = Trim(text);
    std::string value;
    const size_t dollar = t.find('$');
    // The value is returned only for a known variable whose "$" is not the first character. Spaces
    // are ignored for the lookup, but anything not found comes back as given, spaces included.
    if (dollar != std::string::npos && dollar > 0 && evaluator.GetStringVariable(t, value)) return value;
    return std::string(text);
  }
  CPage* FindPage(std::string_view reference) override {
    // Cuts off what follows "::", so "Page2::Button" finds the second page, as does "Page2" alone.
    // Any other name gives null, those of the current and master pages too.
    const std::string name(reference.substr(0, reference.find("::")));
    return name == "Page2" ? &second : nullptr;
  }
  CPageObject* FindObjectByName(std::string_view reference, bool) override {
    // Searches the current page alone; objects on the other two are not found this way.
    return page.FindObject(reference, true);
  }
  void InvalidateRect(const Rect& rect, bool) override { invalidated.push_back(rect); }
  void InvalidateClient(bool) override { ++clientInvalidations; }
  bool PumpMessages() override { return true; }
  // Returns at once without waiting for the given time, so scripts that pause do not slow the
  // tests.
  bool PumpMessagesUntil(Clock::time_point) override { return true; }
  void OnOK() override {}
  IDialogService& Dialogs() override { return dialogs; }
  CExprEvaluator& Evaluator() override { return evaluator; }

  // --- ISettingsCommandHost
  CPage* CurrentPage() override { return &page; }
  CPage* MasterPage() override { return &master; }
  std::string ExpandPathMacros(std::string_view text) override {
    std::string t(text);
    // The backslash is replaced along with the macro, so the folder must bring its own separator
    // at the end: with "/tmp/x/", "<SrcDir>\a.bmp" becomes "/tmp/x/a.bmp".
    ReplaceAll(t, "<SrcDir>\\", folder);
    return t;
  }
  CPageObject* CreateRunTimeObject(CPage& on, const RunTimeObjectRequest& request) override {
    // Recorded before the name is made, so the first object without a name is called "Made1".
    requests.push_back(request);
    auto object = std::make_unique<CPageObject>();
    // Indexed by the value of the requested kind, so the entries must stay in the order of
    // RunTimeObjectKind, and a new kind needs its entry at the matching place.
    static constexpr ObjectKind kKinds[] = {ObjectKind::CIRCLE,     ObjectKind::RECTANGLE, ObjectKind::LINE,
                                            ObjectKind::HOTSPOT,    ObjectKind::SCRIPT,    ObjectKind::TEXT,
                                            ObjectKind::TEXTBUTTON, ObjectKind::PARAGRAPH};
    object->m_kind = kKinds[static_cast<int>(request.kind)];
    object->m_rect = NormalizeRect(request.rect);
    object->m_name = request.name.empty() ? "Made" + std::to_string(requests.size()) : request.name;
    object->m_text = request.text;
    createdOn.push_back(&on);
    // The page owns the object; the caller gets a plain pointer to it.
    return &on.AddObject(std::move(object));
  }
  bool HasBackdrop() const override { return backdrop; }
  void SetBackdropPicture(std::string_view file) override {
    backdropCalls.push_back("picture " + std::string(file));
  }
  void SetBackdropColor(COLORREF c) override { backdropCalls.push_back("color " + std::to_string(c)); }
  void SetBackdropMode(int m) override { backdropCalls.push_back("mode " + std::to_string(m)); }
  void InvalidateBackdrop() override { backdropCalls.push_back("invalidate"); }
  IListBoxSettings* ListBoxSettings(CPageObject& object) override {
    // All list boxes share one fake window. Clearing listWindow stands for a list box whose window
    // has not been made.
    return object.m_kind == ObjectKind::LISTBOX && listWindow ? &listBox : nullptr;
  }
  void KillObjectTimers(CPageObject&) override { ++timerKills; }
  bool ViewImage(std::string_view file, bool center) override {
    viewed.push_back(std::string(file) + (center ? " centred" : ""));
    return true;
  }

  // The evaluator keeps this object's address, so it has to be declared first: built before the
  // evaluator and destroyed after it.
  FakeExprFunctions functions;
  CExprEvaluator evaluator{ExprEnvironment{&functions, nullptr, nullptr}};
  RecordingDialogService dialogs;
  CPage page, second, master;
  std::string folder;
  std::vector<Rect> invalidated;
  int clientInvalidations = 0;
  std::vector<RunTimeObjectRequest> requests;
  std::vector<CPage*> createdOn;
  bool backdrop = false;
  std::vector<std::string> backdropCalls;
  bool listWindow = true;
  FakeListBox listBox;
  int timerKills = 0;
  std::vector<std::string> viewed;
};

class SettingsCommandsTest : public ::testing::Test {
 public:
  SettingsCommandsTest() : executor(host) { RegisterSettingsCommands(executor.Commands(), host); }

  // The page takes ownership and the reference is for further setup. Objects go on the current
  // page, where FindObjectByName looks.
  CPageObject& Add(ObjectKind kind, const std::string& name, Rect rect = {10, 10, 60, 40}) {
    auto object = std::make_unique<CPageObject>();
    object->m_kind = kind;
    object->m_name = name;
    object->m_rect = rect;
    return host.page.AddObject(std::move(object));
  }
  // Runs script lines (one per element); the parse must succeed quietly.
  int RunLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // Kept as a member, so the script is still there after the run for a test to inspect; the next
    // run replaces it.
    script = std::make_unique<CScript>();
    // Separate from the host's dialogs, so those hold only what the commands themselves showed.
    RecordingDialogService quiet;
    script->ParseText(text, true, ScriptParseContext{&quiet, host.evaluator.Environment()});
    EXPECT_TRUE(quiet.boxes.empty()) << text << ": " << (quiet.boxes.empty() ? "" : quiet.boxes[0].text);
    script->m_ownerName = "Owner";
    return executor.RunScript(*script);
  }
  int Run(const std::string& line) { return RunLines({line}); }
  std::string Text(const std::string& name) {
    std::string v;
    // Whether the variable was found is not passed on; a test that must tell an unset variable
    // from an empty one has to ask the evaluator directly.
    host.evaluator.GetStringVariable(name, v);
    return v;
  }

  // Must stay ahead of the executor, which is constructed from it.
  SettingsHost host;
  CScriptExecutor executor;
  std::unique_ptr<CScript> script;
};

}  // namespace kov
