// What the video window needs of a media playback engine. It stands in for the filter
// graph a video object drove: one source at a time, opened without blocking (the outcome
// arrives as an event), run, rested on the current frame or stopped, positioned in 100-ns
// units. The real one plays through Qt Multimedia; tests hand in a fake.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/bitmap_info.h"
#include "platform/base/rect.h"

class QWidget;

namespace kov {

// Failure codes, as the signed 32-bit values scripts read from "CBK_Error".
inline constexpr int32_t kMediaNotPlayable = static_cast<int32_t>(0x80040265u);
inline constexpr int32_t kMediaAccessDenied = static_cast<int32_t>(0x80070005u);
inline constexpr int32_t kMediaFailed = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kMediaInvalidArgument = static_cast<int32_t>(0x80070057u);

// A frame as a device-independent bitmap: the header and its rows.
struct GraphFrame {
  BITMAPINFOHEADER header;
  std::vector<uint8_t> bits;
};

class IMediaGraphListener {
 public:
  virtual ~IMediaGraphListener() = default;
  // The open's outcome: `code` is 0 on success, else one of the failure codes above.
  virtual void OnOpenFinished(int32_t code) = 0;
  virtual void OnFirstFrame() = 0;
  virtual void OnEndOfMedia() = 0;
  virtual void OnGraphError(int32_t code) = 0;
};

class IMediaGraph {
 public:
  virtual ~IMediaGraph() = default;

  // Starts opening a file (a native path); the outcome comes through the listener, which
  // may be told before this returns.
  virtual void Open(const std::string& path) = 0;

  // What the open source holds; meaningful after a successful open.
  virtual bool HasVideo() const = 0;
  virtual bool HasAudio() const = 0;
  virtual bool IsSeekable() const = 0;
  virtual Size NativeSize() const = 0;
  virtual int64_t DurationMs() const = 0;
  // Frames a second; 0 when unknown.
  virtual double FrameRate() const = 0;
  // True once a frame has been shown since the open.
  virtual bool HasFrame() const = 0;

  virtual bool Run() = 0;
  // Comes to rest on the current frame (paused).
  virtual bool Rest() = 0;
  virtual bool Stop() = 0;

  // 100-ns units.
  virtual int64_t Position() const = 0;
  virtual bool SetPosition(int64_t position) = 0;
  virtual double Rate() const = 0;
  virtual bool SetRate(double rate) = 0;
  virtual bool SetMuted(bool muted) = 0;

  virtual std::optional<GraphFrame> CurrentFrame() const = 0;
  // The frames are shown in `widget`'s area, resized to it (the window's size).
  virtual void SetVideoArea(int width, int height) = 0;
};

// Makes a graph whose listener is `listener` and whose picture is shown in `videoParent`.
using MediaGraphFactory =
    std::function<std::unique_ptr<IMediaGraph>(IMediaGraphListener& listener, QWidget* videoParent)>;

}  // namespace kov
