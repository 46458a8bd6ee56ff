/* CreateObject returns null: the host drives the exports, and CaptureMouse is not asked. */
#include <stdint.h>

#include "media/plugin/kov_plugin_abi.h"
#include "tests/media/plugin/plugins/plugin_log.h"

/* Logs the calls of a host that gets no object and has to fall back on plain exports. The
   functions keep no state between calls, so their order matters only to the log. */
__attribute__((destructor)) static void Unloaded(void) {
  PluginLog("unload");
}

KovPluginObject* CreateObject(void) {
  PluginLog("CreateObject");
  return 0;
}
int32_t CaptureMouse(void) {
  PluginLog("CaptureMouse");
  return 2;
}
void SetData(int32_t value) {
  PluginLog("SetData %d", value);
}
int32_t GetData(void) {
  PluginLog("GetData");
  /* A fixed answer, unrelated to SetData: after SetData(7) this still gives 41. */
  return 41;
}
void SetPath(const char* folder) {
  PluginLog("SetPath %s", folder);
}
void SetString(const char* text) {
  PluginLog("SetString %s", text);
}
void SetIntString(const char* text) {
  PluginLog("SetIntString %s", text);
}
void MouseDown(int32_t x, int32_t y) {
  PluginLog("MouseDown %d %d", x, y);
}
