/*
 * Makes a page object's plug-in host and hands the loaded library what it works with. The host
 * goes into the object first and is then filled through a reference, so the object holds one even
 * when loading fails. Texts cross two code pages on the way: the library name leaves the project's
 * for UTF-8, the program folder enters it.
 */
#include "media/plugin/plugin_setup.h"

#include <cstdint>
#include <memory>

#include "media/plugin/plugin_host.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// A side too large for an int becomes 0: 640 stays 640, 0x80000000 gives 0.
int Side(uint32_t side) {
  return side > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int>(side);
}

// As the painter moves the rectangle: wrapping, never overflowing.
int Moved(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

int CreatePlugin(CPageObject& object, const PluginSetup& setup) {
  auto owned = std::make_unique<CPluginHost>();
  CPluginHost& host = *owned;
  // Moving the pointer leaves the host where it is, so `host` stays valid.
  object.m_pluginHost = std::move(owned);
  const std::string name = setup.expandPathMacros ? setup.expandPathMacros(object.m_text) : object.m_text;
  if (!host.Load(setup.codePage.ToUtf8(name), setup.programFolder)) return 0;

  host.SetParentWindow(setup.mainWindow.value_or(0));
  const std::string target = host.GetTargetName();
  // Without a main window no target is looked up, even when the plug-in names one.
  if (setup.mainWindow && setup.findTarget) {
    if (auto source = setup.findTarget(target)) host.SetTargetRect(std::move(source));
  }
  const PictureBuffer& first = object.Picture(PluginFields::kImage);
  host.SetImage(first.HasPixels() ? first.pixels.data() : nullptr, Side(first.width), Side(first.height));
  const PictureBuffer& second = object.Picture(PluginFields::kSecondImage);
  host.SetSecondImage(second.HasPixels() ? second.pixels.data() : nullptr, Side(second.width),
                      Side(second.height));
  const PictureBuffer& mask = object.Picture(PluginFields::kMaskImage);
  host.SetMaskImage(mask.HasPixels() ? mask.pixels.data() : nullptr, Side(mask.width), Side(mask.height));
  host.SetIntString(object.Argument(1));
  host.SetString(object.Argument(2));
  host.SetPath(setup.codePage.FromUtf8(setup.programFolder));
  const Rect r = object.m_rect;
  // The bounds follow the drawn place: left 100 with offset -20 gives 80.
  const int left = Moved(r.left, object.m_drawOffset.x);
  const int top = Moved(r.top, object.m_drawOffset.y);
  host.SetBounds(r.Width(), r.Height(), left, top, 0, 0);
  host.SetScale(0.0f);
  return 1;
}

}  // namespace kov
