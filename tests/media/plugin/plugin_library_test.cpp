// Which file a plug-in name loads, and which of its symbols may be called.
#include "media/plugin/plugin_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/media/plugin/plugin_fixture.h"

namespace kov {
namespace {

// Follows a plug-in from its name to its symbols: PluginCandidates turns the name into paths,
// PluginLibrary::Load picks a file from them, and Function and IsCallableExportName decide what
// may be called in it. The path and name tests work on strings alone; the others place built
// plug-ins in a PluginFolder and load them. A failed load must give null and, where the caller
// passes a string for it, an error text.
TEST(PluginCandidates, TheNameThenItsFilePartInTheFolderThenInPlugins) {
  struct Case {
    const char* name;
    std::vector<std::string> expected;
  };
  // A bare name is joined to the folder at once, so its first and second candidates are the same
  // path and the duplicate stays in the list. A name that carries a folder, relative or full,
  // comes first unchanged, and its file part "Wave.dll" gives the other two.
  const Case cases[] = {
      {"Wave.dll", {"/p\\Wave.dll", "/p\\Wave.dll", "/p\\Plugins\\Wave.dll"}},
      {"X:\\Fx\\Wave.dll", {"X:\\Fx\\Wave.dll", "/p\\Wave.dll", "/p\\Plugins\\Wave.dll"}},
      {"Fx\\Wave.dll", {"Fx\\Wave.dll", "/p\\Wave.dll", "/p\\Plugins\\Wave.dll"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PluginCandidates(c.name, "/p"), c.expected) << c.name;
}

// Each case: where the library lies (relative to the scratch folder; the program folder is
// "program"), the name the project gives, and the file expected to load (none: nothing).
TEST(PluginLibraryLoad, SearchOrderFoldersAndCase) {
  struct Case {
    const char* what;
    std::vector<std::string> placed;
    std::string name;  // "@" stands for the scratch folder
    std::string loads;
  };
  const Case cases[] = {
      {"the program folder", {"program/Wave.so"}, "Wave.dll", "program/Wave.so"},
      {".dll in any case finds .so", {"program/Wave.so"}, "Wave.DLL", "program/Wave.so"},
      {"the Plugins folder, found in any case",
       {"program/plugins/WAVE.so"},
       "Wave.dll",
       "program/plugins/WAVE.so"},
      {"the program folder before Plugins",
       {"program/Wave.so", "program/Plugins/Wave.so"},
       "Wave.dll",
       "program/Wave.so"},
      {"a missing folder falls back to the file part",
       {"program/Plugins/Wave.so"},
       "Effects\\Wave.dll",
       "program/Plugins/Wave.so"},
      {"a full path inside Plugins",
       {"program/Plugins/Wave.so"},
       "@\\Program\\PLUGINS\\wave.dll",
       "program/Plugins/Wave.so"},
      {"a library outside the two folders is not loaded",
       {"elsewhere/Wave.so"},
       "@\\elsewhere\\Wave.dll",
       ""},
      {"outside skipped, the file part still applies",
       {"elsewhere/Wave.so", "program/Plugins/Wave.so"},
       "@\\elsewhere\\Wave.dll",
       "program/Plugins/Wave.so"},
      {"a sub-folder of Plugins is outside",
       {"program/Plugins/Fx/Wave.so"},
       "@\\program\\Plugins\\Fx\\Wave.dll",
       ""},
      {"a way out through ..", {"Wave.so"}, "@\\program\\..\\Wave.dll", ""},
      {"nothing there", {}, "Wave.dll", ""},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so a library placed for one case can't satisfy the next.
    test::PluginFolder folder;
    // The same binary goes under each placed name, so only its location and spelling can decide
    // the result.
    for (const std::string& placed : c.placed) folder.Place(placed, KOV_EXPORT_PLUGIN);
    std::string name = c.name;
    // The scratch path is known only at run time. "@\\elsewhere\\Wave.dll" becomes that path
    // followed by "\\elsewhere\\Wave.dll", a full name with mixed separators.
    if (name.starts_with("@")) name = folder.Scratch() + name.substr(1);
    std::string error;
    const std::unique_ptr<PluginLibrary> library = PluginLibrary::Load(name, folder.Program(), &error);
    if (c.loads.empty()) {
      EXPECT_EQ(library, nullptr) << c.what;
      EXPECT_FALSE(error.empty()) << c.what;
    } else {
      // Stops the whole test on null, because the next check reads through the pointer.
      ASSERT_NE(library, nullptr) << c.what << ": " << error;
      // The expected path is spelt as placed on disk, not as asked for: "Wave.dll" has to report
      // "program/plugins/WAVE.so". Making it canonical also resolves links in the scratch path.
      EXPECT_EQ(library->Path(), std::filesystem::weakly_canonical(folder.Scratch() + "/" + c.loads).string())
          << c.what;
    }
  }
}

TEST(PluginLibraryLoad, FilesThatAreNoLibraryFailWithTheLoadersText) {
  test::PluginFolder folder;
  // The stream below creates a file but no folders, so Plugins has to exist first.
  std::filesystem::create_directories(folder.Program() + "/Plugins");
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(folder.Program() + "/Plugins/Text.so") << "not an ELF file";
  std::string error;
  EXPECT_EQ(PluginLibrary::Load("Text.dll", folder.Program(), &error), nullptr);
  // The request said "Text.dll"; finding "Text.so" shows that the message speaks of the file
  // really tried.
  EXPECT_NE(error.find("Text.so"), std::string::npos) << error;
}

TEST(PluginLibraryFunction, OnlyFunctionsOfTheLibrarysOwnFile) {
  test::PluginFolder folder;
  folder.Place("program/Exports.so", KOV_EXPORT_PLUGIN);
  folder.Place("program/Data.so", KOV_DATA_SYMBOL_PLUGIN);
  const auto exports = PluginLibrary::Load("Exports.dll", folder.Program());
  const auto data = PluginLibrary::Load("Data.dll", folder.Program());
  ASSERT_NE(exports, nullptr);
  ASSERT_NE(data, nullptr);
  struct Case {
    // Borrowed from the two owners above, which have to outlive the table.
    const PluginLibrary* library;
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {exports.get(), "Ping", true},
      {exports.get(), "GetData", true},
      {exports.get(), "NoSuchExport", false},
      {exports.get(), "", false},
      // The C library's, reached through the plug-in's dependencies.
      {exports.get(), "exit", false},
      {exports.get(), "fopen", false},
      {data.get(), "Tock", true},
      {data.get(), "GetType", false},
      {data.get(), "Copyright", false},
      {data.get(), "Tick", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.library->Function(c.name) != nullptr, c.found) << c.name;
}

// The decision rests on the exact spelling, with no library loaded: "SetString" is refused while
// "setstring" passes, and the empty name is refused.
TEST(PluginExportNames, ThoseTakingArgumentsOrMakingObjectsAreRefused) {
  for (const char* name : {"SetString",       "SetIntString", "SetFile",      "SetPath",   "SetData",
                           "SetParentWindow", "Draw",         "MouseDown",    "MouseUp",   "RMouseDown",
                           "RMouseUp",        "MouseMove",    "CreateObject", "SetBuffer", "SetBufferIn",
                           "SetBufferOut",    "SetDim",       "SetType",      "Next",      ""})
    EXPECT_FALSE(IsCallableExportName(name)) << name;
  for (const char* name : {"GetType", "GetInfo", "Copyright", "GetShortInfo", "CaptureMouse", "GetData",
                           "GetFile", "Ping", "setstring"})
    EXPECT_TRUE(IsCallableExportName(name)) << name;
}

}  // namespace
}  // namespace kov
