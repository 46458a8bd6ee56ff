// The transition engine's loader of transition libraries, over the plug-in loader.
#pragma once
#include <memory>
#include <string>

#include "platform/base/codepage.h"
#include "player/pages/transition_plugin.h"

namespace kov {

class TransitionPluginLoader : public ITransitionPluginLoader {
 public:
  // Library names are project texts in `codePage`; folders are the file system's.
  explicit TransitionPluginLoader(const CodePage& codePage = SystemCodePage()) : m_codePage(codePage) {}
  std::unique_ptr<ITransitionPlugin> LoadPlugin(const std::string& name, const std::string& folder,
                                                const TransitionPluginBuffers& buffers) override;

 private:
  CodePage m_codePage;
};

}  // namespace kov
