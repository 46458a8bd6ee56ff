#include "media/video/qt_media_graph.h"

#include <unistd.h>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QImage>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <cstring>

namespace kov {

namespace {

// Paints the sink's latest frame over its whole area.
class VideoFrameWidget : public QWidget {
 public:
  explicit VideoFrameWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetFrame(const QVideoFrame& frame) {
    m_frame = frame;
    m_image = QImage();
    update();
  }
  const QImage& Image() {
    if (m_image.isNull() && m_frame.isValid()) m_image = m_frame.toImage();
    return m_image;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QImage& image = Image();
    if (image.isNull())
      painter.fillRect(rect(), Qt::black);
    else
      DrawVideoFrame(painter, rect(), image, event->region());
  }

 private:
  QVideoFrame m_frame;
  QImage m_image;
};

class QtMediaGraph : public IMediaGraph {
 public:
  QtMediaGraph(IMediaGraphListener& listener, QWidget* videoParent) : m_listener(listener) {
    // The player and its parts live in a relay object, freed later: the graph may be freed
    // by its own listener, while the player is still delivering a signal.
    m_relay = new QObject;
    m_player = new QMediaPlayer(m_relay);
    if (!QMediaDevices::audioOutputs().isEmpty()) {
      m_audio = new QAudioOutput(m_relay);
      m_player->setAudioOutput(m_audio);
    }
    m_sink = new QVideoSink(m_relay);
    m_player->setVideoSink(m_sink);
    if (videoParent != nullptr) {
      m_widget = new VideoFrameWidget(videoParent);
      m_widget->setGeometry(0, 0, videoParent->width(), videoParent->height());
      m_widget->show();
    }
    const auto alive = m_alive;
    QObject::connect(m_sink, &QVideoSink::videoFrameChanged, m_relay,
                     [this, alive](const QVideoFrame& frame) {
                       if (!*alive || !frame.isValid()) return;
                       m_frame = frame;
                       if (m_widget) m_widget->SetFrame(frame);
                       if (!m_hasFrame) {
                         m_hasFrame = true;
                         Deliver([](QtMediaGraph& g) { g.m_listener.OnFirstFrame(); });
                       }
                     });
    QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_relay,
                     [this, alive](QMediaPlayer::MediaStatus status) {
                       if (!*alive) return;
                       switch (status) {
                         case QMediaPlayer::LoadedMedia:
                           Finish(0);
                           break;
                         case QMediaPlayer::InvalidMedia:
                           Finish(kMediaNotPlayable);
                           break;
                         case QMediaPlayer::EndOfMedia:
                           Deliver([](QtMediaGraph& g) { g.m_listener.OnEndOfMedia(); });
                           break;
                         default:
                           break;
                       }
                     });
    QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_relay,
                     [this, alive](QMediaPlayer::Error error, const QString&) {
                       // After a failed open the player repeats its failure: reported once.
                       if (!*alive || error == QMediaPlayer::NoError || m_failed) return;
                       const int32_t code =
                           error == QMediaPlayer::AccessDeniedError ? kMediaAccessDenied
                           : error == QMediaPlayer::FormatError || error == QMediaPlayer::ResourceError
                               ? kMediaNotPlayable
                               : kMediaFailed;
                       if (!m_finished) {
                         Finish(code);
                       } else {
                         Deliver([code](QtMediaGraph& g) { g.m_listener.OnGraphError(code); });
                       }
                     });
  }

  ~QtMediaGraph() override {
    *m_alive = false;
    m_player->stop();
    m_relay->deleteLater();
    if (m_widget) m_widget->deleteLater();
  }

  void Open(const std::string& path) override {
    if (::access(path.c_str(), R_OK) != 0) {
      Finish(errno == EACCES ? kMediaAccessDenied : kMediaFailed);
      return;
    }
    m_player->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  }

  bool HasVideo() const override { return m_player->hasVideo(); }
  bool HasAudio() const override { return m_player->hasAudio(); }
  // The GStreamer back end reports seeking only after its first query, which comes after
  // the load; a file of known length seeks.
  bool IsSeekable() const override { return m_player->isSeekable() || m_player->duration() > 0; }
  Size NativeSize() const override {
    const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
    if (size.isValid() && !size.isEmpty()) return {size.width(), size.height()};
    if (m_frame.isValid()) return {m_frame.width(), m_frame.height()};
    return {};
  }
  int64_t DurationMs() const override { return m_player->duration(); }
  double FrameRate() const override {
    bool ok = false;
    const double rate = m_player->metaData().value(QMediaMetaData::VideoFrameRate).toDouble(&ok);
    if (ok && rate > 0) return rate;
    // Containers that carry no rate in their tags still give it with every frame.
    const double frameRate = m_frame.isValid() ? m_frame.surfaceFormat().frameRate() : 0.0;
    return frameRate > 0 ? frameRate : 0.0;
  }
  bool HasFrame() const override { return m_hasFrame; }

  bool Run() override {
    m_player->play();
    return true;
  }
  bool Rest() override {
    m_player->pause();
    return true;
  }
  bool Stop() override {
    m_player->pause();
    m_player->setPosition(0);
    return true;
  }
  int64_t Position() const override { return m_player->position() * 10000; }
  bool SetPosition(int64_t position) override {
    m_player->setPosition(position / 10000);
    return true;
  }
  double Rate() const override { return m_player->playbackRate(); }
  bool SetRate(double rate) override {
    if (!(rate > 0)) return false;
    m_player->setPlaybackRate(rate);
    return true;
  }
  bool SetMuted(bool muted) override {
    if (m_audio) m_audio->setMuted(muted);
    return true;
  }
  std::optional<GraphFrame> CurrentFrame() const override {
    if (!m_frame.isValid()) return std::nullopt;
    const QImage image = m_frame.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    GraphFrame frame;
    frame.header.biWidth = image.width();
    frame.header.biHeight = -image.height();
    frame.header.biBitCount = 32;
    const size_t row = static_cast<size_t>(image.width()) * 4;
    frame.bits.resize(row * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(frame.bits.data() + row * y, image.constScanLine(y), row);
    return frame;
  }
  void SetVideoArea(int width, int height) override {
    if (m_widget) m_widget->setGeometry(0, 0, width, height);
  }

 private:
  void Finish(int32_t code) {
    if (m_finished) return;
    m_finished = true;
    m_failed = code != 0;
    Deliver([code](QtMediaGraph& g) { g.m_listener.OnOpenFinished(code); });
  }
  // Tells the listener from the event loop, never from inside a call it made or a signal
  // the player is still delivering.
  template <typename F>
  void Deliver(F f) {
    const auto alive = m_alive;
    QMetaObject::invokeMethod(
        m_relay,
        [this, alive, f] {
          if (*alive) f(*this);
        },
        Qt::QueuedConnection);
  }

  IMediaGraphListener& m_listener;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  QObject* m_relay = nullptr;
  QMediaPlayer* m_player = nullptr;
  QAudioOutput* m_audio = nullptr;
  QVideoSink* m_sink = nullptr;
  QPointer<VideoFrameWidget> m_widget;
  QVideoFrame m_frame;
  bool m_hasFrame = false;
  bool m_finished = false;
  bool m_failed = false;
};

}  // namespace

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

std::unique_ptr<IMediaGraph> MakeQtMediaGraph(IMediaGraphListener& listener, QWidget* videoParent) {
  return std::make_unique<QtMediaGraph>(listener, videoParent);
}

QWidget* MakeVideoFrameWidget(QWidget* parent) {
  return new VideoFrameWidget(parent);
}

void ShowVideoFrame(QWidget* frameWidget, const QVideoFrame& frame) {
  static_cast<VideoFrameWidget*>(frameWidget)->SetFrame(frame);
}

MediaGraphFactory QtMediaGraphFactory() {
  return &MakeQtMediaGraph;
}

void SelectMediaBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

}  // namespace kov
