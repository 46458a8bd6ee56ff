// CPluginHost: one plug-in page object's library. It reads the library's descriptive
// texts and relays every operation to the object the library makes, or, without one, to
// the library's export of the same name. The interface plug-ins see is
// media/plugin/kov_plugin_abi.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The host calls the library through pointers only: no prototypes of the exports here.
#ifndef KOV_PLUGIN_NO_PROTOTYPES
#define KOV_PLUGIN_NO_PROTOTYPES
#endif
#include "media/plugin/kov_plugin_abi.h"
#include "media/plugin/plugin_library.h"
#include "platform/base/rect.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/object_companions.h"

namespace kov {

// The longest text copied from a plug-in.
inline constexpr size_t kMaxPluginText = 64 * 1024;
// What the host says of a library that does not describe itself.
inline constexpr const char* kDefaultInfo = "Unknown Interface";
inline constexpr const char* kDefaultCopyright = "Unknown Copyright";
inline constexpr const char* kDefaultShortInfo = "Unknown";

class CPluginHost : public IPluginHost, public IPluginDrawing {
 public:
  CPluginHost() = default;
  ~CPluginHost() override;
  CPluginHost(const CPluginHost&) = delete;
  CPluginHost& operator=(const CPluginHost&) = delete;

  // 1 when a library of `name` (UTF-8, path macros expanded) loads from the program
  // folder `folder` or its Plugins folder; a previous object is destroyed and its library
  // freed first.
  int Load(std::string_view name, std::string_view folder);

  // To the object's slot when there is an object, else to the export.
  void MouseDown(int x, int y) override;
  void MouseUp(int x, int y) override;
  void RMouseDown(int x, int y) override;
  void RMouseUp(int x, int y) override;
  void MouseMove(int x, int y) override;
  void SetString(const std::string& text);
  void SetIntString(const std::string& text);
  void SetFile(const std::string& text) override;
  void SetData(int32_t value) override;
  int32_t GetData() override;
  std::string GetFile() override;
  void SetParentWindow(uintptr_t window);
  void Draw(Dc& dc, int x, int y, int width, int height) override;

  // Object only. The host keeps its own copy of each picture for as long as it lives.
  void SetImage(const uint8_t* pixels, int width, int height);
  void SetSecondImage(const uint8_t* pixels, int width, int height);
  void SetMaskImage(const uint8_t* pixels, int width, int height);
  void SetBounds(int width, int height, int left, int top, int zero1, int zero2);
  void SetScale(float scale);
  std::string GetTargetName();
  // The plug-in gets a rectangle the host owns; `source` gives the target object's
  // rectangle as it is now, or none once the object is gone (the last value then stays).
  // It is asked before every call into the plug-in.
  void SetTargetRect(std::function<std::optional<Rect>()> source);

  // Export only.
  void SetPath(const std::string& folder);
  // The export `name` called without arguments, unless it is one that takes some.
  void CallExport(const std::string& name) override;

  bool IsLoaded() const override { return m_loaded != 0; }
  int GetType() const { return m_type; }
  const std::string& GetInfo() const { return m_info; }
  const std::string& GetCopyright() const { return m_copyright; }
  const std::string& GetShortInfo() const { return m_shortInfo; }
  int WantsMouse() const override { return m_wantsMouse; }
  bool HasObject() const { return m_object != nullptr; }
  const std::string& LastError() const { return m_lastError; }

 private:
  void Unload();
  void RefreshTarget();
  void* Export(const char* name) const;
  // A copy of the picture, kept until the object that gets it is gone; null for none.
  const uint8_t* Keep(const uint8_t* pixels, int width, int height);

  std::string m_lastError;
  std::unique_ptr<PluginLibrary> m_library;
  int m_loaded = 0;
  KovPluginObject* m_object = nullptr;
  int m_type = -1;
  std::string m_info = kDefaultInfo;
  std::string m_copyright = kDefaultCopyright;
  std::string m_shortInfo = kDefaultShortInfo;
  int m_wantsMouse = 0;
  std::vector<std::vector<uint8_t>> m_pictures;
  std::function<std::optional<Rect>()> m_targetSource;
  KovRect m_targetRect{0, 0, 0, 0};
};

}  // namespace kov
