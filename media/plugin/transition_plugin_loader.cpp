/*
 * Loads a transition library, hands it the page buffers, size and sub-type through whichever of
 * the set-up exports it has, and wraps it for the transition engine. After that only Next is
 * called, once for each progress step the engine asks for.
 */
#include "media/plugin/transition_plugin_loader.h"

#define KOV_PLUGIN_NO_PROTOTYPES
#include "media/plugin/kov_plugin_abi.h"
#include "media/plugin/plugin_library.h"

namespace kov {

namespace {

// Keeps the library together with the function found in it: m_next points into the library's code,
// so it must not be used after m_library has gone.
class TransitionPlugin : public ITransitionPlugin {
 public:
  TransitionPlugin(std::unique_ptr<PluginLibrary> library, KovNextFn next)
      : m_library(std::move(library)), m_next(next) {}
  bool HasNext() const override { return m_next != nullptr; }
  void Next(float progress) override {
    if (m_next) m_next(progress);
  }

 private:
  std::unique_ptr<PluginLibrary> m_library;
  KovNextFn m_next;
};

}  // namespace

std::unique_ptr<ITransitionPlugin> TransitionPluginLoader::LoadPlugin(
    const std::string& name, const std::string& folder, const TransitionPluginBuffers& buffers) {
  std::unique_ptr<PluginLibrary> library = PluginLibrary::Load(m_codePage.ToUtf8(name), folder);
  if (!library) return nullptr;
  for (const auto& [exportName, pixels] :
       {std::pair{"SetBuffer", buffers.output}, std::pair{"SetBufferIn", buffers.oldPage},
        std::pair{"SetBufferOut", buffers.newPage}}) {
    // Each export is optional; one that is missing is passed over and loading goes on.
    if (auto f = library->Function<KovSetBufferFn>(exportName)) f(pixels);
  }
  auto next = library->Function<KovNextFn>("Next");
  if (auto f = library->Function<KovSetDimFn>("SetDim")) f(buffers.width, buffers.height);
  if (auto f = library->Function<KovSetTypeFn>("SetType")) f(buffers.subType);
  // A library without Next is still returned; HasNext then says false and Next does nothing.
  return std::make_unique<TransitionPlugin>(std::move(library), next);
}

}  // namespace kov
