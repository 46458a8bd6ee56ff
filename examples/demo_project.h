// The demo project that the player is built with: three pages over a master page (a
// header band and a footer line) under a master layer (the navigation buttons), with
// texts, buttons, shapes and a JPEG picture.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace kov {

inline constexpr int kDemoVersion = 30;
inline constexpr int kDemoWidth = 640;
inline constexpr int kDemoHeight = 480;
inline constexpr std::string_view kDemoTitle = "kovplayer demo";
// The single-instance name of the stand-alone player; the player is not single-instance.
inline constexpr std::string_view kDemoInstanceGuid = "{4B4F5650-4C41-5945-5244-454D4F000001}";

// The whole project stream.
std::vector<uint8_t> DemoProjectBytes();

}  // namespace kov
