// The DirectX generation the player reports. There is no DirectX here: the display and the
// media back end fill every role the generations stand for, so the answer is fixed.
#pragma once

namespace kov {

inline constexpr int kDirectXVersion = 0x801;

// kDirectXVersion; writes one debug line (KOV_DEBUG_OUTPUT) saying that it is fixed.
int GetDirectXVersion();

// Whether a video graph asks for its frame-step interface under this generation.
constexpr bool WantsFrameStepInterface(int directXVersion) {
  return directXVersion > 0x700;
}

}  // namespace kov
