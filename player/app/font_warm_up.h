// The font configuration and the list of fonts take milliseconds that the first page's
// texts would wait for: they are read on threads of their own, the configuration while the
// application connects to the display, the list (which needs the application) while the
// project opens. The list's thread is done before the window first shows: showing it may
// fork a helper (the session bus's), and a fork while another thread holds a lock can leave
// the helper stuck.
#pragma once

namespace kov {

// Before the application object.
void StartFontConfigurationRead();
// After it: waits for the configuration, then starts the list.
void StartFontListRead();
// Waits for the list; at once when it is done or was never started.
void FinishFontReads();

}  // namespace kov
