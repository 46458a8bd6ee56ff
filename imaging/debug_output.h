// Stand-in for the Windows debugger output: diagnostic texts of the decoders that no user
// sees. They go to standard error only when KOV_DEBUG_OUTPUT is set in the environment, the
// way such texts reach a developer only while a debugger listens.
#pragma once

namespace kov {

void WriteDebugOutput(const char* text);

}  // namespace kov
