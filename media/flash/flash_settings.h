// What a Flash object gives its movie when it is first shown.
#pragma once

namespace kov {

struct FlashSettings {
  bool loop = false;
  bool menu = false;
  bool noRightClickMenu = false;
  // 0 "LOW", 2 "MEDIUM", any other "HIGH".
  int quality = 1;
  bool frameGiven = false;
  int frame = 0;
  // 0x00BBGGRR, or -1 for none.
  int backgroundColor = -1;
};

inline const char* QualityWord(int quality) {
  return quality == 0 ? "LOW" : quality == 2 ? "MEDIUM" : "HIGH";
}

// 0x00BBGGRR to 0x00RRGGBB; -1 stays.
inline int SwapRedBlue(int color) {
  if (color == -1) return -1;
  const unsigned c = static_cast<unsigned>(color);
  return static_cast<int>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

}  // namespace kov
