// A plug-in object in C++: the virtual functions in slot order. Draw fills its rectangle
// with the colour of the last SetData; GetFile gives back the last SetFile; the capture
// slot answers the level of KOV_PLUGIN_MOUSE, or the one the last SetString gave as
// "mouse=N"; GetTargetName names the object KOV_PLUGIN_TARGET names.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/plugin/kov_plugin_abi.h"
#include "tests/media/plugin/plugins/plugin_log.h"

namespace {

// CreateObject hands the host a TestObject, which it then drives by slot; most other exports only
// log or return fixed text. The colour, file name and image belong to the object, while the mouse
// level and target rectangle are globals that outlast it as long as the library stays loaded.
// Image and rectangle are borrowed from the host and read again in Destroy, so they have to live
// until then.
int g_mouseLevel = -100;  // none given through SetString yet
// Points at the host's own rectangle, not a copy, so ReadTarget sees later changes to it. Null
// until SetTargetRect is called.
const KovRect* g_target = nullptr;

// The order of declaration is the interface: adding, removing or moving a virtual function shifts
// the slots after it. The Unused functions hold places, so Unused13 sits in slot 13 and
// CaptureMouse in 19. A virtual destructor would take up slots as well; the class is final and is
// deleted by its own type, so it needs none.
class TestObject final {
 public:
  virtual void Unused0() { PluginLog("slot 0"); }
  virtual void SetString(const char* text) {
    PluginLog("SetString %s", text);
    // "mouse=2" gives 2 and "mouse=" gives 0; other texts leave the level alone. "mouse=-100"
    // brings back the environment's level, as that number means none given.
    if (std::strncmp(text, "mouse=", 6) == 0) g_mouseLevel = std::atoi(text + 6);
  }
  virtual void Unused2() { PluginLog("slot 2"); }
  virtual void SetIntString(const char* text) { PluginLog("SetIntString %s", text); }
  virtual void SetData(int32_t value) {
    PluginLog("SetData %d", value);
    m_colour = static_cast<uint32_t>(value);
  }
  virtual int32_t GetData() {
    PluginLog("GetData");
    return static_cast<int32_t>(m_colour);
  }
  virtual void SetParentWindow(KovWindowHandle window) {
    PluginLog("SetParentWindow %s", window ? "window" : "0");
  }
  virtual void Draw(const KovDrawSurface* s, int32_t x, int32_t y, int32_t width, int32_t height) {
    PluginLog("Draw %d %d %d %d", x, y, width, height);
    for (int32_t row = y; row < y + height; ++row) {
      // The clip is half-open: top 2 and bottom 5 let rows 2, 3 and 4 through. Columns follow the
      // same rule with left and right.
      if (row < s->clip.top || row >= s->clip.bottom) continue;
      auto* line = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(s->pixels) + row * s->stride);
      for (int32_t column = x; column < x + width; ++column) {
        // The fourth byte left 0: the host makes the pixels opaque.
        if (column >= s->clip.left && column < s->clip.right) line[column] = m_colour & 0x00FFFFFFu;
      }
    }
  }
  virtual void SetScale(float scale) { PluginLog("SetScale %.1f", static_cast<double>(scale)); }
  virtual void SetBounds(int32_t width, int32_t height, int32_t left, int32_t top, int32_t a, int32_t b) {
    PluginLog("SetBounds %d %d %d %d %d %d", width, height, left, top, a, b);
  }
  virtual void SetMaskImage(const uint8_t* pixels, int32_t width, int32_t height) {
    LogImage("SetMaskImage", pixels, width, height);
  }
  virtual void SetSecondImage(const uint8_t* pixels, int32_t width, int32_t height) {
    LogImage("SetSecondImage", pixels, width, height);
  }
  virtual void SetImage(const uint8_t* pixels, int32_t width, int32_t height) {
    LogImage("SetImage", pixels, width, height);
    // Only the pointer is kept, so the pixels have to stay readable until Destroy or the next
    // SetImage.
    m_image = pixels;
    // Three bytes a pixel: a 4 by 3 image gives 36. Widening before the multiplication keeps large
    // sizes from overflowing 32 bits.
    m_imageBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  }
  virtual void Unused13() { PluginLog("slot 13"); }
  virtual void MouseMove(int32_t x, int32_t y) { PluginLog("MouseMove %d %d", x, y); }
  virtual void MouseUp(int32_t x, int32_t y) { PluginLog("MouseUp %d %d", x, y); }
  virtual void MouseDown(int32_t x, int32_t y) { PluginLog("MouseDown %d %d", x, y); }
  virtual void Unused17() { PluginLog("slot 17"); }
  virtual void Unused18() { PluginLog("slot 18"); }
  virtual int32_t CaptureMouse() {
    // A level given through SetString wins over the environment, which is read afresh on each
    // call.
    const int level = g_mouseLevel != -100 ? g_mouseLevel : PluginMouseLevel();
    PluginLog("CaptureMouse %d", level);
    return level;
  }
  virtual void Unused20() { PluginLog("slot 20"); }
  virtual void Destroy(int32_t free) {
    // Reads what it was handed until the end: the host keeps it alive that long.
    unsigned sum = 0;
    // Without an image the loop ends at once.
    for (size_t i = 0; m_image && i < m_imageBytes; ++i) sum += m_image[i];
    if (g_target) sum += static_cast<unsigned>(g_target->right);
    PluginLog("Destroy %d", free);
    // Only the value 1 frees the object; with another value it lives on. No member may be touched
    // after this, which is why the reads and the log come first.
    if (free == 1) delete this;
    (void)sum;
  }
  virtual const char* GetFile() {
    PluginLog("GetFile");
    // Points into m_file, so it holds only until the next SetFile or the object's deletion.
    return m_file.c_str();
  }
  virtual void SetFile(const char* text) {
    PluginLog("SetFile %s", text);
    m_file = text;
  }
  virtual void RMouseUp(int32_t x, int32_t y) { PluginLog("RMouseUp %d %d", x, y); }
  virtual void RMouseDown(int32_t x, int32_t y) { PluginLog("RMouseDown %d %d", x, y); }
  virtual const char* GetTargetName() {
    PluginLog("GetTargetName");
    const char* name = std::getenv("KOV_PLUGIN_TARGET");
    return name ? name : "target";
  }
  virtual void SetTargetRect(const KovRect* rect) {
    g_target = rect;
    PluginLog("SetTargetRect %d %d %d %d", rect->left, rect->top, rect->right, rect->bottom);
  }

 private:
  static void LogImage(const char* name, const uint8_t* pixels, int32_t width, int32_t height) {
    // Null has to be sorted out first, because the other branch reads three bytes of the first
    // pixel.
    if (pixels == nullptr) {
      PluginLog("%s null %d %d", name, width, height);
    } else {
      PluginLog("%s %d %d first %d %d %d", name, width, height, pixels[0], pixels[1], pixels[2]);
    }
  }
  uint32_t m_colour = 0x000000FF;
  std::string m_file;
  const uint8_t* m_image = nullptr;
  size_t m_imageBytes = 0;
};

__attribute__((destructor)) void Unloaded() {
  PluginLog("unload");
}

}  // namespace

extern "C" {

int32_t GetType(void) {
  PluginLog("GetType");
  return 3;
}
const char* GetInfo(void) {
  PluginLog("GetInfo");
  return "Test object";
}
const char* Copyright(void) {
  PluginLog("Copyright");
  return nullptr;
}
const char* GetShortInfo(void) {
  PluginLog("GetShortInfo");
  return "obj";
}
KovPluginObject* CreateObject(void) {
  PluginLog("CreateObject");
  // The two types are unrelated; the cast works because the host uses only the table of virtual
  // functions the object starts with. Ownership passes to the host, which gives the object back
  // through Destroy(1).
  return reinterpret_cast<KovPluginObject*>(new TestObject);
}
void SetPath(const char* folder) {
  PluginLog("SetPath %s", folder);
}
// Never called: there is an object.
void SetData(int32_t value) {
  PluginLog("export SetData %d", value);
}
// For PluginRun.
KOV_PLUGIN_EXPORT void Bump(void) {
  PluginLog("Bump");
}
// Reads the target rectangle as the host keeps it now.
KOV_PLUGIN_EXPORT void ReadTarget(void) {
  // Logs nothing while no rectangle has been set.
  if (g_target)
    PluginLog("target %d %d %d %d", g_target->left, g_target->top, g_target->right, g_target->bottom);
}
}
