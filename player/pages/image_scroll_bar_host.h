// The main window's side of a picture's scroll bars. They are child windows of the main
// window, so only the window module can make them; the image view asks it to whenever a
// layout change has destroyed them.
#pragma once

namespace kov {

class CPageObject;

class IImageScrollBarHost {
 public:
  virtual ~IImageScrollBarHost() = default;
  // Gives the object the scroll-bar windows its present layout wants (the object has
  // none when this is called).
  virtual void UpdateScrollBars(CPageObject& object) = 0;
};

}  // namespace kov
