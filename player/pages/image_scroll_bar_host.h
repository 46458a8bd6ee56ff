// The main window's side of a picture's scroll bars. They are child windows of the main
// window, so only the window module can make them; the image view asks it to whenever a
// layout change has destroyed them.
#pragma once

namespace kov {

class CPageObject;

// The scroll codes of a bar's notification (the horizontal names; the vertical bar's are
// the same numbers for up, down, top and bottom).
inline constexpr int kSbLineLeft = 0;
inline constexpr int kSbLineRight = 1;
inline constexpr int kSbPageLeft = 2;
inline constexpr int kSbPageRight = 3;
inline constexpr int kSbThumbPosition = 4;
inline constexpr int kSbThumbTrack = 5;
inline constexpr int kSbLeft = 6;
inline constexpr int kSbRight = 7;
inline constexpr int kSbEndScroll = 8;

class IImageScrollBarHost {
 public:
  virtual ~IImageScrollBarHost() = default;
  // Gives the object the scroll-bar windows its present layout wants (the object has
  // none when this is called).
  virtual void UpdateScrollBars(CPageObject& object) = 0;
};

}  // namespace kov
