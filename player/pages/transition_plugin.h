// The host's side of transition plug-ins: what the frame engine asks of a loader that
// finds a transition library by name, hands it the three pictures and their size, and
// gives back its frame entry. Loading itself (the search order, the library calls) lives
// with the plug-in objects; without a loader, plug-in transitions hold the old page.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace kov {

// The pictures the library draws with, in the layout of TransitionFrame; they stay valid
// until the next transition captures new pictures.
struct TransitionPluginBuffers {
  uint8_t* output = nullptr;   // "SetBuffer"
  uint8_t* oldPage = nullptr;  // "SetBufferIn"
  uint8_t* newPage = nullptr;  // "SetBufferOut"
  int32_t width = 0;           // "SetDim"
  int32_t height = 0;
  int32_t subType = 0;  // "SetType"
};

// A loaded transition library; unloaded when destroyed.
class ITransitionPlugin {
 public:
  virtual ~ITransitionPlugin() = default;
  // False when the library has no "Next".
  virtual bool HasNext() const = 0;
  // "Next": writes the frame for progress (above 0, at most 1) into the output buffer.
  virtual void Next(float progress) = 0;
};

class ITransitionPluginLoader {
 public:
  virtual ~ITransitionPluginLoader() = default;
  // Loads the library `name` (path macros already expanded), searching the program
  // folder `folder`, and hands it the buffers, in the order the library expects. Null
  // when no library loads.
  virtual std::unique_ptr<ITransitionPlugin> LoadPlugin(const std::string& name, const std::string& folder,
                                                        const TransitionPluginBuffers& buffers) = 0;
};

}  // namespace kov
