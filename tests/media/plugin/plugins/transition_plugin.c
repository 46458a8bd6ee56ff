/* A transition: Next fills the output with a known pattern, the progress in its red. */
#include <stdint.h>
#include <string.h>

#include "media/plugin/kov_plugin_abi.h"
#include "tests/media/plugin/plugins/plugin_log.h"

static uint8_t* g_output;
static int32_t g_width, g_height;

__attribute__((destructor)) static void Unloaded(void) {
  PluginLog("unload");
}

void SetBuffer(uint8_t* output) {
  PluginLog("SetBuffer %s", output ? "set" : "null");
  g_output = output;
}
void SetBufferIn(uint8_t* pixels) {
  PluginLog("SetBufferIn %s", pixels ? "set" : "null");
}
void SetBufferOut(uint8_t* pixels) {
  PluginLog("SetBufferOut %s", pixels ? "set" : "null");
}
void SetDim(int32_t width, int32_t height) {
  PluginLog("SetDim %d %d", width, height);
  g_width = width;
  g_height = height;
}
void SetType(int32_t subType) {
  PluginLog("SetType %d", subType);
}
/* Blue 0x20, green 0x40, red the progress × 200, fourth byte 0. */
void Next(float progress) {
  PluginLog("Next %.2f", (double)progress);
  if (g_output == NULL) return;
  const uint8_t red = (uint8_t)(progress * 200.0f);
  for (int32_t i = 0; i < g_width * g_height; ++i) {
    g_output[i * 4 + 0] = 0x20;
    g_output[i * 4 + 1] = 0x40;
    g_output[i * 4 + 2] = red;
    g_output[i * 4 + 3] = 0;
  }
}
