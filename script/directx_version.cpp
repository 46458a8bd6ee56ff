#include "script/directx_version.h"

#include <cstdio>
#include <cstdlib>

namespace kov {

int GetDirectXVersion() {
  // Debugger output: only a developer who asked for it sees the line.
  if (std::getenv("KOV_DEBUG_OUTPUT")) {
    std::fputs("DirectX version 0x801: fixed, the display and media back end stand in for every part\n",
               stderr);
  }
  return kDirectXVersion;
}

}  // namespace kov
