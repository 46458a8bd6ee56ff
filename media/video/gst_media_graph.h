// The media graph over GStreamer: a playbin whose video ends in an application sink giving
// 32-bit frames, which a plain child widget of the video window paints (so that the window's
// mask, a screen grab and a still all see the same pixels), and whose sound goes to the
// sound server, else to the sound card, else nowhere at the clip's own pace.
#pragma once
#include <memory>

#include "media/video/media_graph.h"

namespace kov {

// Null when GStreamer cannot start (the reason goes to the debug output once).
std::unique_ptr<IMediaGraph> MakeGstMediaGraph(IMediaGraphListener& listener, QWidget* videoParent);

}  // namespace kov
