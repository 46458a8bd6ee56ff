// The plug-in host over the test plug-ins: what it reads at load, where each operation
// goes, the set-up of a page object, drawing, and the order of destruction and unloading.
#include "media/plugin/plugin_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "media/plugin/plugin_setup.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "player/pages/object_fields.h"
#include "player/pages/object_kind.h"
#include "player/pages/page_object.h"
#include "tests/media/plugin/plugin_fixture.h"

namespace kov {
namespace {

using Calls = std::vector<std::string>;

// Every test works on its own scratch folder holding four built libraries, and checks the host
// mainly through the log those libraries write. Reading the log with Calls() also empties it, so a
// check covers just the calls since the last read. Hosts are locals of the test body and are
// destroyed before the folder goes.
class PluginHostTest : public testing::Test {
 protected:
  PluginHostTest() {
    // The files end in .so while the tests ask for .dll: the host has to find the one for the
    // other in the Plugins folder.
    folder.Place("program/Plugins/Object.so", KOV_OBJECT_PLUGIN);
    folder.Place("program/Plugins/Exports.so", KOV_EXPORT_PLUGIN);
    folder.Place("program/Plugins/NullObject.so", KOV_NULL_OBJECT_PLUGIN);
    folder.Place("program/Plugins/Data.so", KOV_DATA_SYMBOL_PLUGIN);
  }
  test::PluginFolder folder;
};

TEST_F(PluginHostTest, LoadReadsTheTextsThenMakesTheObjectAndAsksItsMouseLevel) {
  ::setenv("KOV_PLUGIN_MOUSE", "2", 1);
  // The mouse level must be in the environment before Load, which already asks for it. The
  // folder's destructor unsets the variable, so it does not leak into the next test.
  CPluginHost host;
  ASSERT_EQ(host.Load("Object.dll", folder.Program()), 1);
  // The whole list is compared, so an extra call or a changed order fails too. The texts are read
  // before the object exists, and the mouse level is asked once it does.
  EXPECT_EQ(folder.Calls(),
            (Calls{"GetType", "GetInfo", "Copyright", "GetShortInfo", "CreateObject", "CaptureMouse 2"}));
  EXPECT_TRUE(host.IsLoaded());
  EXPECT_TRUE(host.HasObject());
  EXPECT_EQ(host.GetType(), 3);
  EXPECT_EQ(host.GetInfo(), "Test object");
  EXPECT_EQ(host.GetCopyright(), "Unknown Copyright");  // the export gave null
  EXPECT_EQ(host.GetShortInfo(), "obj");
  EXPECT_EQ(host.WantsMouse(), 2);
}

TEST_F(PluginHostTest, DefaultsStayForWhatALibraryDoesNotExport) {
  struct Case {
    const char* name;
    int loaded;
    std::string info;
    int wantsMouse;
  };
  ::setenv("KOV_PLUGIN_MOUSE", "1", 1);
  const Case cases[] = {
      {"Exports.dll", 1, "Exports only", 1},          // no CreateObject: its CaptureMouse answers
      {"NullObject.dll", 1, "Unknown Interface", 0},  // CreateObject gave null: not asked
      {"Data.dll", 1, "Unknown Interface", 0},        // data named GetType and Copyright: not called
      {"Missing.dll", 0, "Unknown Interface", 0},
  };
  for (const Case& c : cases) {
    CPluginHost host;
    // A plain EXPECT, because the row that fails to load must go on and show that its defaults
    // stay too.
    EXPECT_EQ(host.Load(c.name, folder.Program()), c.loaded) << c.name;
    EXPECT_EQ(host.GetType(), -1) << c.name;
    EXPECT_EQ(host.GetInfo(), c.info) << c.name;
    EXPECT_EQ(host.GetCopyright(), "Unknown Copyright") << c.name;
    EXPECT_EQ(host.GetShortInfo(), "Unknown") << c.name;
    EXPECT_EQ(host.WantsMouse(), c.wantsMouse) << c.name;
    EXPECT_FALSE(host.HasObject()) << c.name;
    const Calls calls = folder.Calls();
    // Exports.dll logs the bare name, while the object's line carries its level. The count is 1
    // only where the export itself answered.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CaptureMouse"), c.wantsMouse ? 1 : 0) << c.name;
  }
}

TEST_F(PluginHostTest, AMissingLibraryKeepsTheLoadersText) {
  CPluginHost host;
  EXPECT_EQ(host.Load("Missing.dll", folder.Program()), 0);
  EXPECT_FALSE(host.IsLoaded());
  // Only the presence of a text is checked, since its wording belongs to the system's loader.
  EXPECT_FALSE(host.LastError().empty());
}

// Every relaying operation goes to the object when there is one, to the export of its name
// otherwise, and nowhere when neither exists.
TEST_F(PluginHostTest, OperationsGoToTheObjectOrElseTheExport) {
  for (const char* name : {"Object.dll", "Exports.dll", "NullObject.dll", "Data.dll"}) {
    CPluginHost host;
    ASSERT_EQ(host.Load(name, folder.Program()), 1);
    // Drops what Load logged, so that the lists below start with MouseDown.
    folder.Calls();
    host.MouseDown(1, 2);
    host.MouseUp(3, 4);
    host.RMouseDown(5, 6);
    host.RMouseUp(7, 8);
    host.MouseMove(9, 10);
    host.SetString("s");
    host.SetIntString("i");
    host.SetFile("f.txt");
    host.SetData(12);
    host.SetParentWindow(0);
    // Read after the setters, so an object or export that keeps its values gives back "f.txt" and
    // 12.
    const std::string file = host.GetFile();
    const int32_t data = host.GetData();
    const Calls calls = folder.Calls();
    if (std::string(name) == "NullObject.dll") {
      // Driven by the exports it has.
      EXPECT_EQ(calls, (Calls{"MouseDown 1 2", "SetString s", "SetIntString i", "SetData 12", "GetData"}));
      // 41 is neither the 12 just set nor the 0 given when nobody answers, so it can only come
      // from the library's GetData export.
      EXPECT_EQ(data, 41);
      EXPECT_EQ(file, "");
    } else if (std::string(name) == "Data.dll") {
      EXPECT_EQ(calls, Calls{});
      EXPECT_EQ(data, 0);
      EXPECT_EQ(file, "");  // neither object nor export
    } else {
      EXPECT_EQ(calls, (Calls{"MouseDown 1 2", "MouseUp 3 4", "RMouseDown 5 6", "RMouseUp 7 8",
                              "MouseMove 9 10", "SetString s", "SetIntString i", "SetFile f.txt",
                              "SetData 12", "SetParentWindow 0", "GetFile", "GetData"}))
          << name;
      EXPECT_EQ(file, "f.txt") << name;
      EXPECT_EQ(data, 12) << name;
    }
  }
}

TEST_F(PluginHostTest, TextsAreCopiedUpTo64KiB) {
  CPluginHost host;
  ASSERT_EQ(host.Load("Exports.dll", folder.Program()), 1);
  host.SetFile("unterminated");
  // The answer is not the name just set but a run of exactly kMaxPluginText characters: the copy
  // stops at the limit when no end of text comes sooner.
  EXPECT_EQ(host.GetFile(), std::string(kMaxPluginText, 'x'));
}

TEST_F(PluginHostTest, ObjectOnlyOperationsNeedAnObjectAndSetPathAlwaysTheExport) {
  for (const char* name : {"Object.dll", "Exports.dll"}) {
    CPluginHost host;
    ASSERT_EQ(host.Load(name, folder.Program()), 1);
    folder.Calls();
    const uint8_t pixel[3] = {1, 2, 3};
    host.SetImage(pixel, 1, 1);
    // A missing picture is still handed on, as null with size 0 by 0, and not left out.
    host.SetSecondImage(nullptr, 0, 0);
    host.SetMaskImage(pixel, 1, 1);
    host.SetBounds(10, 20, 30, 40, 0, 0);
    host.SetScale(0.0f);
    const std::string target = host.GetTargetName();
    host.SetPath("/prog");
    if (std::string(name) == "Object.dll") {
      EXPECT_EQ(folder.Calls(),
                (Calls{"SetImage 1 1 first 1 2 3", "SetSecondImage null 0 0", "SetMaskImage 1 1 first 1 2 3",
                       "SetBounds 10 20 30 40 0 0", "SetScale 0.0", "GetTargetName", "SetPath /prog"}));
      EXPECT_EQ(target, "target");
    } else {
      // Without an object the pictures, bounds, scale and target name reach nothing and the name
      // comes back empty. SetPath still arrives, as it does not depend on an object.
      EXPECT_EQ(folder.Calls(), Calls{"SetPath /prog"});
      EXPECT_EQ(target, "");
    }
  }
}

TEST_F(PluginHostTest, CallExportRefusesWhatTakesArgumentsAndWhatIsNoFunctionOfTheLibrary) {
  CPluginHost exports;
  ASSERT_EQ(exports.Load("Exports.dll", folder.Program()), 1);
  CPluginHost data;
  ASSERT_EQ(data.Load("Data.dll", folder.Program()), 1);
  folder.Calls();
  // "exit" is the C library's: called, the process would end with a code of garbage.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process, so an exit that did get called would end only the child. If
  // CallExport refuses and returns, _Exit ends the child with 7, which is the proof looked for.
  EXPECT_EXIT(
      {
        exports.CallExport("exit");
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), "");
  // A lookup in a loaded library can also find symbols of the libraries it depends on, such as
  // exit and abort. The other names either take arguments, which a call by name cannot supply, or
  // do not exist.
  for (const char* name :
       {"exit", "abort", "SetString", "SetFile", "Draw", "MouseDown", "CreateObject", "Nothing"})
    exports.CallExport(name);
  for (const char* name : {"Tick", "GetType", "Copyright"}) data.CallExport(name);
  // For exit and abort the proof is that the test still runs; for the plug-ins' own functions it
  // is the empty log.
  EXPECT_EQ(folder.Calls(), Calls{});
  // The counter-check: functions without arguments that belong to the library are called, so the
  // refusals above are not a refusal of everything.
  exports.CallExport("Ping");
  exports.CallExport("GetData");
  data.CallExport("Tock");
  EXPECT_EQ(folder.Calls(), (Calls{"Ping", "GetData", "Tock"}));
}

TEST_F(PluginHostTest, TheObjectIsDestroyedBeforeItsLibraryIsUnloaded) {
  {
    CPluginHost host;
    ASSERT_EQ(host.Load("Object.dll", folder.Program()), 1);
    folder.Calls();
    // Loading into a host in use lets go of the old library first. Destroy is code inside that
    // library, so it has to run before the unload, and the new library is asked only afterwards.
    ASSERT_EQ(host.Load("Exports.dll", folder.Program()), 1);
    EXPECT_EQ(folder.Calls(), (Calls{"Destroy 1", "unload", "GetInfo", "CaptureMouse"}));
    EXPECT_EQ(host.GetType(), -1);  // the first library's answers went with it
    EXPECT_EQ(host.GetShortInfo(), "Unknown");
    ASSERT_EQ(host.Load("Object.dll", folder.Program()), 1);
    folder.Calls();
  }
  // The inner block has ended, so this is the same order, now driven by the host's destructor.
  EXPECT_EQ(folder.Calls(), (Calls{"Destroy 1", "unload"}));
}

TEST_F(PluginHostTest, RepeatedLoadsAndUnloads) {
  CPluginHost host;
  for (int i = 0; i < 50; ++i) {
    // Even rounds load Exports.dll and odd ones Object.dll, so each Load after the first replaces
    // a different library.
    ASSERT_EQ(host.Load(i % 2 ? "Object.dll" : "Exports.dll", folder.Program()), 1);
    host.SetData(i);
    EXPECT_EQ(host.GetData(), i);
  }
  folder.Calls();
}

TEST_F(PluginHostTest, TheTargetRectangleIsTheHostsRefreshedBeforeEachCall) {
  CPluginHost host;
  ASSERT_EQ(host.Load("Object.dll", folder.Program()), 1);
  std::optional<Rect> target = Rect{1, 2, 3, 4};
  host.SetTargetRect([&target] { return target; });
  folder.Calls();
  target = Rect{5, 6, 7, 8};
  // SetTargetRect is not called again after the change. The new rectangle shows because the host
  // asks the callback anew before the call.
  host.CallExport("ReadTarget");
  target.reset();  // the object was deleted: the last value stays
  host.CallExport("ReadTarget");
  EXPECT_EQ(folder.Calls(), (Calls{"target 5 6 7 8", "target 5 6 7 8"}));
}

TEST_F(PluginHostTest, PicturesHandedOverAreTheHostsCopies) {
  CPluginHost host;
  ASSERT_EQ(host.Load("Object.dll", folder.Program()), 1);
  {
    // 4 by 3 pixels of 3 bytes. The vector is freed at the end of this block, while the object
    // still holds the picture it was given.
    std::vector<uint8_t> picture(4 * 3 * 3, 9);
    host.SetImage(picture.data(), 4, 3);
  }
  // The object reads the picture when it is destroyed; under the address sanitizer a
  // picture that was not copied shows here.
  EXPECT_EQ(host.Load("Exports.dll", folder.Program()), 1);
}

// Draw paints into the page's picture at device coordinates; the host makes what it drew
// opaque, as the plug-in leaves the fourth byte 0.
TEST_F(PluginHostTest, DrawPaintsTheSurfaceAndMakesTheRectangleOpaque) {
  struct Case {
    const char* library;
    Point viewport;
  };
  for (const Case& c :
       {Case{"Object.dll", {0, 0}}, Case{"Object.dll", {2, 1}}, Case{"Exports.dll", {0, 0}}}) {
    CPluginHost host;
    ASSERT_EQ(host.Load(c.library, folder.Program()), 1);
    host.SetData(0x123456);
    const BitmapPtr surface = Bitmap::Create(16, 12, Bitmap::Format::TrueColor);
    ASSERT_NE(surface, nullptr);
    Dc dc(surface);
    dc.SetViewportOrg(c.viewport.x, c.viewport.y);
    host.Draw(dc, 3, 4, 5, 2);
    const QImage& image = surface->Image();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // The viewport origin shifts the rectangle: with {2, 1}, the 5 by 2 rectangle at (3, 4)
        // covers columns 5 to 9 and rows 5 and 6.
        const bool inside =
            x >= 3 + c.viewport.x && x < 8 + c.viewport.x && y >= 4 + c.viewport.y && y < 6 + c.viewport.y;
        const QRgb pixel = image.pixel(x, y);
        EXPECT_EQ(pixel, inside ? 0xFF123456u : 0xFF000000u) << c.library << " at " << x << "," << y;
        // Stops at the first wrong pixel, as one bad rectangle would otherwise report up to 192
        // failures.
        if (pixel != (inside ? 0xFF123456u : 0xFF000000u)) return;
      }
    }
    // For a format without alpha, QImage::pixel fills in full opacity by itself. Reading the scan
    // line shows the fourth byte as it is stored.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(image.constScanLine(4 + c.viewport.y))[3 + c.viewport.x],
              0xFF123456u);
  }
}

TEST_F(PluginHostTest, DrawingPastTheSurfaceStaysInside) {
  CPluginHost host;
  ASSERT_EQ(host.Load("Object.dll", folder.Program()), 1);
  const BitmapPtr surface = Bitmap::Create(8, 8, Bitmap::Format::TrueColor);
  Dc dc(surface);
  // On the 8 by 8 surface only columns and rows 6 and 7 of this rectangle exist. The next one ends
  // at -30 and misses the surface altogether.
  host.Draw(dc, 6, 6, 100, 100);
  host.Draw(dc, -50, -50, 20, 20);
  EXPECT_EQ(surface->Image().pixel(7, 7), 0xFF0000FFu);
}

// The set-up of a page object: the library, then window, target, pictures, arguments,
// folder, bounds and scale in this order.
TEST_F(PluginHostTest, CreatePluginHandsOverInTheSetUpOrder) {
  CPageObject object;
  object.m_kind = ObjectKind::PLUGIN;
  // The macro expands to "Effects\Object.dll", yet the library lies in Plugins and no Effects
  // folder is made: the load must succeed all the same.
  object.m_text = "<Fx>\\Object.dll";
  // With the offset below, SetBounds gets width 110 - 10 = 100, height 70 - 20 = 50, left 10 + 3 =
  // 13 and top 20 + 4 = 24.
  object.m_rect = {10, 20, 110, 70};
  object.m_drawOffset = {3, 4};
  object.Argument(1) = "first";
  object.Argument(2) = "second";
  // The second image is left unset on purpose and must arrive as null with size 0 by 0, between
  // the two that are set.
  object.Picture(PluginFields::kImage).Assign(std::vector<uint8_t>{7, 8, 9, 10, 11, 12}, 2, 1);
  object.Picture(PluginFields::kMaskImage).Assign(std::vector<uint8_t>{1, 1, 1}, 1, 1);
  PluginSetup setup;
  setup.programFolder = folder.Program();
  setup.expandPathMacros = [](std::string_view text) {
    std::string out(text);
    if (out.starts_with("<Fx>")) out = "Effects" + out.substr(4);
    return out;
  };
  setup.mainWindow = 77;
  std::string asked;
  // Called with the name the object gave for its target. The function it returns is what the host
  // later asks for the rectangle.
  setup.findTarget = [&asked](std::string_view name) -> std::function<std::optional<Rect>()> {
    asked = name;
    return [] { return Rect{1, 2, 3, 4}; };
  };
  EXPECT_EQ(CreatePlugin(object, setup), 1);
  ASSERT_NE(object.m_pluginHost, nullptr);
  EXPECT_EQ(asked, "target");
  EXPECT_EQ(folder.Calls(),
            (Calls{"GetType", "GetInfo", "Copyright", "GetShortInfo", "CreateObject", "CaptureMouse 0",
                   "SetParentWindow window", "GetTargetName", "SetTargetRect 1 2 3 4",
                   "SetImage 2 1 first 7 8 9", "SetSecondImage null 0 0", "SetMaskImage 1 1 first 1 1 1",
                   "SetIntString first", "SetString second", "SetPath " + folder.Program(),
                   "SetBounds 100 50 13 24 0 0", "SetScale 0.0"}));
  object.m_pluginHost.reset();
  EXPECT_EQ(folder.Calls(), (Calls{"Destroy 1", "unload"}));
}

TEST_F(PluginHostTest, CreatePluginWithoutWindowOrTargetOrLibrary) {
  CPageObject object;
  object.m_kind = ObjectKind::PLUGIN;
  object.m_text = "Object.dll";
  PluginSetup setup;
  setup.programFolder = folder.Program();
  bool asked = false;
  setup.findTarget = [&asked](std::string_view) -> std::function<std::optional<Rect>()> {
    asked = true;
    return {};
  };
  EXPECT_EQ(CreatePlugin(object, setup), 1);
  EXPECT_FALSE(asked);  // no main window
  const Calls calls = folder.Calls();
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(calls[6], "SetParentWindow 0");
  EXPECT_EQ(calls[7], "GetTargetName");
  // SetImage follows GetTargetName directly: with no target found there is no SetTargetRect
  // between them.
  EXPECT_EQ(calls[8], "SetImage null 0 0");

  object.m_text = "Absent.dll";
  // The same page object again: its earlier host is replaced even though the new library cannot be
  // loaded.
  EXPECT_EQ(CreatePlugin(object, setup), 0);
  ASSERT_NE(object.m_pluginHost, nullptr);  // the host stays, not loaded
  auto* drawing = dynamic_cast<IPluginDrawing*>(object.m_pluginHost.get());
  ASSERT_NE(drawing, nullptr);
  EXPECT_FALSE(drawing->IsLoaded());
  EXPECT_EQ(folder.Calls(), (Calls{"Destroy 1", "unload"}));  // the first object's host went
}

}  // namespace
}  // namespace kov
