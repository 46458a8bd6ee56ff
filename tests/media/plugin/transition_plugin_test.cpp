// The transition loader: the calls a transition library gets, in order, and its frames.
#include <gtest/gtest.h>

#include <vector>

#include "media/plugin/transition_plugin_loader.h"
#include "platform/base/rand15.h"
#include "player/pages/transition_engine.h"
#include "tests/media/plugin/plugin_fixture.h"

namespace kov {
namespace {

using Calls = std::vector<std::string>;

// Runs the transition loader on real libraries and reads the plug-in's log to see what it was
// told. LoadPlugin passes buffers, size and type before it returns; each Next then writes a frame
// into the output buffer, and releasing the plug-in unloads the library. The last test puts the
// same loader under CTransitionEngine and checks the resulting pixels.
TEST(TransitionPluginLoader, HandsOverTheBuffersThenTheSizeAndTypeAndKeepsNext) {
  test::PluginFolder folder;
  folder.Place("program/plugins/Wipe.so", KOV_TRANSITION_PLUGIN);
  // 4 by 3 pixels of 4 bytes make 48 bytes. The library keeps the output pointer, so the vectors
  // are declared before the plug-in and outlive it.
  std::vector<uint8_t> output(4 * 3 * 4), oldPage(output.size()), newPage(output.size());
  TransitionPluginLoader loader;
  std::unique_ptr<ITransitionPlugin> plugin = loader.LoadPlugin(
      "Wipe.dll", folder.Program(), {output.data(), oldPage.data(), newPage.data(), 4, 3, 5});
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(folder.Calls(),
            (Calls{"SetBuffer set", "SetBufferIn set", "SetBufferOut set", "SetDim 4 3", "SetType 5"}));
  ASSERT_TRUE(plugin->HasNext());
  plugin->Next(0.5f);
  EXPECT_EQ(output[0], 0x20);
  EXPECT_EQ(output[1], 0x40);
  // Red is the progress times 200, so 0.5 gives 100.
  EXPECT_EQ(output[2], 100);
  // Index 46 of 48 is the red byte of the last pixel, which shows that the fill reached the end.
  EXPECT_EQ(output[output.size() - 2], 100);
  plugin.reset();
  // Only the calls since the previous Calls() are expected here, so reading the log also uses it
  // up.
  EXPECT_EQ(folder.Calls(), (Calls{"Next 0.50", "unload"}));
}

TEST(TransitionPluginLoader, WithoutNextOrWithoutALibrary) {
  test::PluginFolder folder;
  folder.Place("program/Plugins/Exports.so", KOV_EXPORT_PLUGIN);
  // Room for 2 by 2 pixels of 4 bytes. One buffer can play all three parts because no frame is
  // drawn here.
  std::vector<uint8_t> buffer(16);
  TransitionPluginLoader loader;
  const TransitionPluginBuffers buffers{buffer.data(), buffer.data(), buffer.data(), 2, 2, 1};
  const auto noNext = loader.LoadPlugin("Exports.dll", folder.Program(), buffers);
  // A missing Next is no load failure: the library loads, and HasNext tells the caller.
  ASSERT_NE(noNext, nullptr);
  EXPECT_FALSE(noNext->HasNext());
  EXPECT_EQ(loader.LoadPlugin("Absent.dll", folder.Program(), buffers), nullptr);
  EXPECT_EQ(loader.LoadPlugin(folder.Scratch() + "\\Wipe.dll", folder.Program(), buffers), nullptr);
}

// Effect 18 in the frame engine with the real loader: the library's frame at 0.5 is its
// pattern; a library without "Next" leaves the old page on show.
TEST(TransitionPluginLoader, ThePluginEffectShowsTheLibrarysFrames) {
  constexpr uint32_t kOld = 0xFF112233u;
  test::PluginFolder folder;
  folder.Place("program/Plugins/Wipe.so", KOV_TRANSITION_PLUGIN);
  folder.Place("program/Plugins/Exports.so", KOV_EXPORT_PLUGIN);
  for (const char* library : {"Wipe.dll", "Exports.dll"}) {
    Rand15 random;
    // Declared before the engine, which holds its address and is therefore destroyed first.
    TransitionPluginLoader loader;
    CTransitionEngine engine(random, &loader);
    ASSERT_TRUE(engine.SetPictureSize(5, 3));
    // The two pages get different colours, so a frame of the new page can't pass for the old one.
    for (size_t i = 0; i < engine.OldPicture().PixelCount(); ++i) {
      engine.OldPicture().Pixels()[i] = kOld;
      engine.NewPicture().Pixels()[i] = 0xFFFFFFFFu;
    }
    engine.OldPageCaptured();
    engine.SetSubType(2);
    engine.SetLibrary(library, folder.Program());
    engine.Start(1000, 18);
    engine.DrawProgressFrame(0.5);
    const bool pattern = std::string(library) == "Wipe.dll";
    const TransitionFrame& out = engine.OutputPicture();
    // The pattern's bytes 0x20, 0x40, 0x64, 0 read as a little-endian pixel are 0x00644020, the
    // 0x64 being 0.5 times 200.
    for (size_t i = 0; i < out.PixelCount(); ++i)
      ASSERT_EQ(out.Pixels()[i], pattern ? 0x00644020u : kOld) << library << " pixel " << i;
    while (engine.IsRunning()) engine.OnTimer(CTransitionEngine::kTimerId);
  }
  const Calls calls = folder.Calls();
  // Guards the indexing below. Wipe.dll ran first, so its calls lead the log: 0 to 3 are the three
  // buffers and SetDim, then come SetType and the first Next.
  ASSERT_GE(calls.size(), 7u);
  EXPECT_EQ(calls[4], "SetType 2");
  EXPECT_EQ(calls[5], "Next 0.50");
}

}  // namespace
}  // namespace kov
