// What the status variables and the expression functions read of an object's video
// window, besides what painting reads (IVideoWindowView). The video window implements
// both; an object without a video window, or whose window implements neither, has no
// video values.
#pragma once
#include "script/expr_queries.h"
#include "script/status_variables.h"

namespace kov {

class IVideoWindowStatus {
 public:
  virtual ~IVideoWindowStatus() = default;
  // `total`: the video's name, duration in whole seconds and frame count; else the
  // position in whole seconds (0 in the frame format) and the current frame (0 in the
  // media-time format).
  virtual VideoTimeRecord GetVideoTime(bool total) const = 0;
  // The full-screen, loop and mute states and the time format.
  virtual ExprVideoValues Values() const = 0;
};

}  // namespace kov
