/* A plug-in without an object, in C: every operation reaches an export. It links the C
 * library, whose exit must stay out of the scripts' reach. */
#include <stdint.h>
#include <string.h>

#include "media/plugin/kov_plugin_abi.h"
#include "tests/media/plugin/plugins/plugin_log.h"

/* Logs each call and keeps its state in globals, which belong to the loaded library since there is
   no object. SetData stores the colour that GetData returns and Draw paints with; until then it is
   the value given here. SetFile stores the text that GetFile hands back. */
static uint32_t g_colour = 0x0000FF00u;
static char g_file[256];

__attribute__((destructor)) static void Unloaded(void) {
  PluginLog("unload");
}

const char* GetInfo(void) {
  PluginLog("GetInfo");
  return "Exports only";
}
int32_t CaptureMouse(void) {
  PluginLog("CaptureMouse");
  return PluginMouseLevel();
}
void MouseDown(int32_t x, int32_t y) {
  PluginLog("MouseDown %d %d", x, y);
}
void MouseUp(int32_t x, int32_t y) {
  PluginLog("MouseUp %d %d", x, y);
}
void RMouseDown(int32_t x, int32_t y) {
  PluginLog("RMouseDown %d %d", x, y);
}
void RMouseUp(int32_t x, int32_t y) {
  PluginLog("RMouseUp %d %d", x, y);
}
void MouseMove(int32_t x, int32_t y) {
  PluginLog("MouseMove %d %d", x, y);
}
void SetString(const char* text) {
  PluginLog("SetString %s", text);
}
void SetIntString(const char* text) {
  PluginLog("SetIntString %s", text);
}
void SetFile(const char* text) {
  PluginLog("SetFile %s", text);
  /* Copies at most 255 bytes, so the last byte of the zeroed array stays NUL: a text of 300
     characters is cut to 255. A shorter text is padded with zeros, leaving nothing of an earlier
     one. */
  strncpy(g_file, text, sizeof g_file - 1);
}
/* After SetFile("unterminated"), GetFile gives 70000 bytes with no NUL among them. */
static char g_unterminated[70000];
/* The result points into static storage: the caller must not free it, and the next SetFile changes
   what it shows. */
const char* GetFile(void) {
  PluginLog("GetFile");
  if (strcmp(g_file, "unterminated") == 0) {
    memset(g_unterminated, 'x', sizeof g_unterminated);
    return g_unterminated;
  }
  return g_file;
}
void SetPath(const char* folder) {
  PluginLog("SetPath %s", folder);
}
void SetData(int32_t value) {
  PluginLog("SetData %d", value);
  g_colour = (uint32_t)value;
}
int32_t GetData(void) {
  PluginLog("GetData");
  return (int32_t)g_colour;
}
void SetParentWindow(KovWindowHandle window) {
  PluginLog("SetParentWindow %s", window ? "window" : "0");
}
void Draw(const KovDrawSurface* s, int32_t x, int32_t y, int32_t width, int32_t height) {
  PluginLog("Draw %d %d %d %d", x, y, width, height);
  /* Stops at the rectangle's end or the surface's, whichever comes first: y 2, height 5 on a
     surface 4 high paints rows 2 and 3. */
  for (int32_t row = y; row < y + height && row < s->height; ++row) {
    /* The stride counts bytes, so the step is taken on a byte pointer before the cast to pixels. */
    uint32_t* line = (uint32_t*)((uint8_t*)s->pixels + row * s->stride);
    for (int32_t column = x; column < x + width && column < s->width; ++column) line[column] = g_colour;
  }
}
KOV_PLUGIN_EXPORT void Ping(void) {
  PluginLog("Ping");
}
