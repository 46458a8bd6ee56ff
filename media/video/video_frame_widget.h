// The child widget of the video window that paints a graph's frames over its whole area, so
// that the window's mask, a screen grab and a still all see the same pixels.
#pragma once

class QImage;
class QPainter;
class QRect;
class QRegion;
class QWidget;

namespace kov {

QWidget* MakeVideoFrameWidget(QWidget* parent);
// Shows `frame` (any QImage format; RGB32 draws fastest) at the next paint.
void ShowVideoFrame(QWidget* frameWidget, const QImage& frame);

// Draws a frame's picture scaled onto target, as QPainter::drawImage does, where region (the
// part to paint, within the painter's clip) is to be painted; faster under a shaped window.
void DrawVideoFrame(QPainter& painter, const QRect& target, const QImage& image, const QRegion& region);

}  // namespace kov
