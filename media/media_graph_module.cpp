// The entry of the media module: the player loads it at its first video or MCI device, so
// that a project without them never loads GStreamer and the sound libraries.
#include "media/video/gst_media_graph.h"

// The caller owns the graph returned; null when GStreamer cannot start.
extern "C" __attribute__((visibility("default"))) kov::IMediaGraph* kov_make_media_graph(
    kov::IMediaGraphListener& listener, QWidget* videoParent) {
  return kov::MakeGstMediaGraph(listener, videoParent).release();
}
