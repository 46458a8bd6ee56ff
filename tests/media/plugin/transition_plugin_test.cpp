// The transition loader: the calls a transition library gets, in order, and its frames.
#include <gtest/gtest.h>

#include <vector>

#include "media/plugin/transition_plugin_loader.h"
#include "tests/media/plugin/plugin_fixture.h"

namespace kov {
namespace {

using Calls = std::vector<std::string>;

TEST(TransitionPluginLoader, HandsOverTheBuffersThenTheSizeAndTypeAndKeepsNext) {
  test::PluginFolder folder;
  folder.Place("program/plugins/Wipe.so", KOV_TRANSITION_PLUGIN);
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
  EXPECT_EQ(output[2], 100);
  EXPECT_EQ(output[output.size() - 2], 100);
  plugin.reset();
  EXPECT_EQ(folder.Calls(), (Calls{"Next 0.50", "unload"}));
}

TEST(TransitionPluginLoader, WithoutNextOrWithoutALibrary) {
  test::PluginFolder folder;
  folder.Place("program/Plugins/Exports.so", KOV_EXPORT_PLUGIN);
  std::vector<uint8_t> buffer(16);
  TransitionPluginLoader loader;
  const TransitionPluginBuffers buffers{buffer.data(), buffer.data(), buffer.data(), 2, 2, 1};
  const auto noNext = loader.LoadPlugin("Exports.dll", folder.Program(), buffers);
  ASSERT_NE(noNext, nullptr);
  EXPECT_FALSE(noNext->HasNext());
  EXPECT_EQ(loader.LoadPlugin("Absent.dll", folder.Program(), buffers), nullptr);
  EXPECT_EQ(loader.LoadPlugin(folder.Scratch() + "\\Wipe.dll", folder.Program(), buffers), nullptr);
}

}  // namespace
}  // namespace kov
