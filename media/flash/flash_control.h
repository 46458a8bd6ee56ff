// The player control inside a Flash object's host window, as the host drives it: load a
// movie, play or pause it, read what the movie reported, and hear its FSCommands. The
// program's control is CShockwaveFlash (a web view running the bundled player); tests
// hand in their own.
#pragma once
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace kov {

class IFlashControl {
 public:
  virtual ~IFlashControl() = default;
  // The control's window, a child of the host window that fills it.
  virtual QWidget* Widget() = 0;

  virtual void LoadMovie(int layer, const std::string& url) = 0;
  virtual void SetPlaying(bool playing) = 0;
  virtual bool IsPlaying() const = 0;
  virtual int TotalFrames() const = 0;
  // "#RRGGBB".
  virtual std::string BGColor() const = 0;
  // The URL last loaded.
  virtual std::string Movie() const = 0;
  virtual std::string Scale() const = 0;
  virtual std::string Quality2() const = 0;
  virtual void SetQuality2(const std::string& quality) = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual void SetMenu(bool menu) = 0;
  // 0x00RRGGBB, or -1 for the movie's own.
  virtual void SetBackgroundColor(int rgb) = 0;

  // The movie's FSCommand (command, argument). The control may be freed by the call.
  std::function<void(const std::string&, const std::string&)> onFSCommand;
};

// Makes the control inside `host`; none when no player can be made.
using FlashControlFactory = std::function<std::unique_ptr<IFlashControl>(QWidget& host)>;

}  // namespace kov
