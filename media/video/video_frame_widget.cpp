#include "media/video/video_frame_widget.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace kov {

namespace {

class VideoFrameWidget : public QWidget {
 public:
  explicit VideoFrameWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetFrame(const QImage& frame) {
    m_frame = frame;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    if (m_frame.isNull())
      painter.fillRect(rect(), Qt::black);
    else
      DrawVideoFrame(painter, rect(), m_frame, event->region());
  }

 private:
  QImage m_frame;
};

}  // namespace

QWidget* MakeVideoFrameWidget(QWidget* parent) {
  return new VideoFrameWidget(parent);
}

void ShowVideoFrame(QWidget* frameWidget, const QImage& frame) {
  static_cast<VideoFrameWidget*>(frameWidget)->SetFrame(frame);
}

void DrawVideoFrame(QPainter& painter, const QRect& target, const QImage& image, const QRegion& region) {
  // Under a shaped window the painter clips to a region, and the raster engine blends a
  // picture through a region span by span, several times slower than its copy into a single
  // rectangle: drawn once per rectangle of the region, each copy takes the fast path. The
  // mapping of the picture onto the target stays the same, so the pixels do too.
  constexpr int kMostRects = 32;
  if (region.rectCount() <= 1 || region.rectCount() > kMostRects) {
    painter.drawImage(target, image);
    return;
  }
  for (const QRect& r : region) {
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
  }
}

}  // namespace kov
