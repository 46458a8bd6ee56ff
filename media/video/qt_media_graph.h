// The media graph over Qt Multimedia (its GStreamer back end): a QMediaPlayer, an audio
// output only when the machine has an output device, and a video sink whose frames a plain
// child widget of the video window paints, so that the window's mask, a screen grab and a
// still all see the same pixels.
#pragma once
#include <memory>

#include "media/video/media_graph.h"

class QImage;
class QPainter;
class QRect;
class QRegion;
class QVideoFrame;
class QWidget;

namespace kov {

std::unique_ptr<IMediaGraph> MakeQtMediaGraph(IMediaGraphListener& listener, QWidget* videoParent);

// The factory the main window hands to its video windows.
MediaGraphFactory QtMediaGraphFactory();

// The child widget that paints a graph's frames, and the hand-over of a frame to it (the
// graph's own path from its sink; exposed for the benchmark).
QWidget* MakeVideoFrameWidget(QWidget* parent);
void ShowVideoFrame(QWidget* frameWidget, const QVideoFrame& frame);

// Draws a frame's picture scaled onto target, as QPainter::drawImage does, where region (the
// part to paint, within the painter's clip) is to be painted; faster under a shaped window.
void DrawVideoFrame(QPainter& painter, const QRect& target, const QImage& image, const QRegion& region);

// Chooses the GStreamer back end unless the environment names one: the other back end
// crashes on machines without an audio device. Call before the first media object.
void SelectMediaBackend();

}  // namespace kov
