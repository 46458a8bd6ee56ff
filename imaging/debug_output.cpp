/*
 * Writes texts to standard error if KOV_DEBUG_OUTPUT was set at the first call.
 */
#include "imaging/debug_output.h"

#include <cstdio>
#include <cstdlib>

namespace kov {

void WriteDebugOutput(const char* text) {
  static const bool enabled = std::getenv("KOV_DEBUG_OUTPUT") != nullptr;
  if (enabled && text) std::fputs(text, stderr);
}

}  // namespace kov
