/*
 * Plays a clip through GStreamer's playbin, pulling the pictures from an appsink and showing them
 * in a child widget. GStreamer's threads do not touch the graph: frames and bus messages pass
 * through a shared Bridge, and Post queues the work for the window's thread, where the listener is
 * called. Open only starts the pipeline towards PAUSED; its outcome comes later, once, as
 * OnOpenFinished. The destructor cuts the bridge before it stops the pipeline, so work still
 * queued finds no graph and does nothing.
 */
#include "media/video/gst_media_graph.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>

#include "media/video/video_frame_widget.h"

namespace kov {

namespace {

// The start is tried once for the whole process; a failure is remembered, so later calls return
// false without another try or warning.
bool StartGstreamer() {
  static const bool started = [] {
    GError* error = nullptr;
    if (gst_init_check(nullptr, nullptr, &error)) return true;
    qWarning("kovplayer: GStreamer could not start: %s", error ? error->message : "unknown reason");
    if (error) g_error_free(error);
    return false;
  }();
  return started;
}

// The sound server, else the sound card; with neither the sound is dropped at the clip's
// pace, so that a clip still plays to its end. A sink is tried by taking it to READY, where
// it opens its device. The card is not tried again once it failed: each try prints the
// sound library's complaints.
GstElement* MakeAudioSink() {
  static std::atomic<bool> cardFailed = false;
  for (const char* name : {"pulsesink", "alsasink"}) {
    if (std::strcmp(name, "alsasink") == 0 && cardFailed) continue;
    GstElement* sink = gst_element_factory_make(name, nullptr);
    if (!sink) continue;
    const bool opens = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    // Back to NULL closes the device again, and an element must be in NULL before its last
    // reference goes. A sink that opened is returned in this state.
    gst_element_set_state(sink, GST_STATE_NULL);
    if (opens) return sink;
    if (std::strcmp(name, "alsasink") == 0) cardFailed = true;
    gst_object_unref(sink);
  }
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  // By default fakesink takes data as fast as it comes; with sync it waits for the clock.
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

// The domain is tested before the code, since code numbers have a meaning only within their
// domain. A missing decoder reported as a missing plug-in gives kMediaNotPlayable; a missing error
// gives kMediaFailed.
int32_t CodeOf(const GError* error) {
  if (error == nullptr) return kMediaFailed;
  if (error->domain == GST_RESOURCE_ERROR)
    return error->code == GST_RESOURCE_ERROR_NOT_AUTHORIZED ? kMediaAccessDenied : kMediaFailed;
  if (error->domain == GST_STREAM_ERROR) return kMediaNotPlayable;
  if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
    return kMediaNotPlayable;
  return kMediaFailed;
}

class GstMediaGraph;

// What GStreamer's threads share with the graph. They post work to the relay, which lives
// in the window's thread; once the graph is gone, `relay` is null and nothing is posted.
struct Bridge {
  // Guards relay, latest and framePending against GStreamer's threads.
  std::mutex mutex;
  QObject* relay = nullptr;
  GstMediaGraph* graph = nullptr;  // touched only in the window's thread
  QImage latest;
  // True from the moment a TakeFrame is due until it has run.
  bool framePending = false;
};
using BridgePtr = std::shared_ptr<Bridge>;

// The lock is held over the posting, so the destructor cannot retire the relay between the test
// and the call. The mutex is not recursive: callers must not hold it. The queued work keeps its
// own share of the bridge and looks at `graph` again when it runs, as the graph may have gone in
// between.
void Post(const BridgePtr& bridge, std::function<void(GstMediaGraph&)> work) {
  std::lock_guard lock(bridge->mutex);
  if (!bridge->relay) return;
  QMetaObject::invokeMethod(
      bridge->relay,
      [bridge, work = std::move(work)] {
        if (bridge->graph) work(*bridge->graph);
      },
      Qt::QueuedConnection);
}

// A frame that holds its sample's memory mapped for as long as an image shows it.
struct MappedSample {
  GstSample* sample;
  GstVideoFrame frame;
};

// Takes over the caller's reference to the sample: it is released here on failure, else by the
// image's clean-up function. Anything but BGRx gives a null image.
QImage ImageOfSample(GstSample* sample) {
  GstVideoInfo info;
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
      GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx) {
    gst_sample_unref(sample);
    return {};
  }
  auto* mapped = new MappedSample{sample, {}};
  if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
    gst_sample_unref(sample);
    delete mapped;
    return {};
  }
  // The pixels are not copied; the image reads the mapped buffer, with the buffer's own stride
  // because rows may be padded. The clean-up runs when the last QImage sharing the data goes, in
  // whatever thread that is.
  return QImage(
      static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)), GST_VIDEO_INFO_WIDTH(&info),
      GST_VIDEO_INFO_HEIGHT(&info), GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
      [](void* info) {
        auto* m = static_cast<MappedSample*>(info);
        // Unmapped first, while the sample still keeps the buffer alive.
        gst_video_frame_unmap(&m->frame);
        gst_sample_unref(m->sample);
        delete m;
      },
      mapped);
}

class GstMediaGraph : public IMediaGraph {
 public:
  // Builds the pipeline without starting it. Without a playbin it stops early, and the other
  // methods test for that.
  GstMediaGraph(IMediaGraphListener& listener, QWidget* videoParent) : m_listener(listener) {
    // The relay belongs to the thread that makes the graph, which is how posted work reaches the
    // window's thread.
    m_relay = new QObject;
    m_bridge->relay = m_relay;
    m_bridge->graph = this;
    if (videoParent != nullptr) {
      m_widget = MakeVideoFrameWidget(videoParent);
      m_widget->setGeometry(0, 0, videoParent->width(), videoParent->height());
      m_widget->show();
    }

    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin) return;
    // Turns the floating reference into one of our own, given back in the destructor.
    gst_object_ref_sink(m_playbin);
    // Subtitles found beside a clip are not the project's to show.
    guint flags = 0;
    // The flags are read first so that clearing one bit keeps the others as playbin set them.
    g_object_get(m_playbin, "flags", &flags, nullptr);
    g_object_set(m_playbin, "flags", flags & ~guint{0x4}, nullptr);

    m_videoSink = gst_element_factory_make("appsink", nullptr);
    if (m_videoSink) {
      // Asking for BGRx alone leaves the conversion to the pipeline and matches what ImageOfSample
      // accepts.
      GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
      gst_app_sink_set_caps(GST_APP_SINK(m_videoSink), caps);
      gst_caps_unref(caps);
      // Only the newest frame waits for the window; older ones are dropped, not queued.
      gst_app_sink_set_max_buffers(GST_APP_SINK(m_videoSink), 1);
      gst_app_sink_set_drop(GST_APP_SINK(m_videoSink), TRUE);
      GstAppSinkCallbacks callbacks{};
      // While paused, a picture arrives as a preroll and not as a sample; without this callback
      // there would be no first picture before the clip runs.
      callbacks.new_preroll = [](GstAppSink* sink, gpointer data) {
        if (GstSample* sample = gst_app_sink_pull_preroll(sink))
          Publish(*static_cast<BridgePtr*>(data), sample);
        return GST_FLOW_OK;
      };
      callbacks.new_sample = [](GstAppSink* sink, gpointer data) {
        if (GstSample* sample = gst_app_sink_pull_sample(sink))
          Publish(*static_cast<BridgePtr*>(data), sample);
        return GST_FLOW_OK;
      };
      // The sink gets its own heap copy of the shared pointer, deleted by DropBridge when the
      // callbacks go, so the bridge lasts as long as they can run.
      gst_app_sink_set_callbacks(GST_APP_SINK(m_videoSink), &callbacks, new BridgePtr(m_bridge), DropBridge);
      g_object_set(m_playbin, "video-sink", m_videoSink, nullptr);
    }
    if (GstElement* audio = MakeAudioSink()) g_object_set(m_playbin, "audio-sink", audio, nullptr);

    GstBus* bus = gst_element_get_bus(m_playbin);
    // The sync handler runs in the thread that posts a message, so no GLib main loop has to watch
    // the bus.
    gst_bus_set_sync_handler(bus, OnBusMessage, new BridgePtr(m_bridge), DropBridge);
    gst_object_unref(bus);
  }

  ~GstMediaGraph() override {
    {
      // The lock ends with this block, before the pipeline is stopped: going to NULL waits for the
      // streaming threads, and one of them may be waiting for this mutex in Publish or Post.
      std::lock_guard lock(m_bridge->mutex);
      m_bridge->relay = nullptr;
      m_bridge->graph = nullptr;
    }
    if (m_playbin) {
      GstBus* bus = gst_element_get_bus(m_playbin);
      gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
      gst_object_unref(bus);
      gst_element_set_state(m_playbin, GST_STATE_NULL);
      gst_object_unref(m_playbin);
    }
    // The relay may be delivering the call that frees this graph.
    m_relay->deleteLater();
    // The pointer is null by now if the parent window has already deleted the widget.
    if (m_widget) m_widget->deleteLater();
  }

  // Every early failure goes through Finish, so the caller hears of it as it does of success:
  // later, through OnOpenFinished.
  void Open(const std::string& path) override {
    if (!m_playbin || !m_videoSink) return Finish(kMediaFailed);
    // A file without read permission gives EACCES and so kMediaAccessDenied; a missing one gives
    // ENOENT and so kMediaFailed.
    if (::access(path.c_str(), R_OK) != 0) return Finish(errno == EACCES ? kMediaAccessDenied : kMediaFailed);
    // A pipe or a device would hold the source's open, and with it this thread, until
    // somebody writes to it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Finish(kMediaNotPlayable);
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &error);
    if (!uri) {
      if (error) g_error_free(error);
      return Finish(kMediaFailed);
    }
    g_object_set(m_playbin, "uri", uri, nullptr);
    g_free(uri);
    // PAUSED makes the pipeline load up to its first picture or sound. Errors posted before this
    // call returns are queued ahead of the fallback below, so their more exact code wins and the
    // fallback changes nothing.
    if (gst_element_set_state(m_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
      // The bus says why; when it does not, this does.
      Post(m_bridge, [](GstMediaGraph& g) { g.Finish(kMediaNotPlayable); });
    }
  }

  // A listed video stream is not enough: the sink must also have agreed on a format.
  bool HasVideo() const override { return StreamCount("n-video") > 0 && NegotiatedCaps(nullptr, nullptr); }
  bool HasAudio() const override { return StreamCount("n-audio") > 0; }
  bool IsSeekable() const override {
    if (!m_playbin) return false;
    gboolean seekable = FALSE;
    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    if (gst_element_query(m_playbin, query))
      gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
    gst_query_unref(query);
    // A clip of known length counts as seekable even when the query fails or says no.
    return seekable || DurationMs() > 0;
  }
  Size NativeSize() const override {
    Size size;
    NegotiatedCaps(&size, nullptr);
    return size;
  }
  int64_t DurationMs() const override {
    gint64 duration = 0;
    if (!m_playbin || !gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) || duration < 0)
      return 0;
    // From nanoseconds: 1,500,000,000 gives 1500. An unknown length is 0.
    return duration / GST_MSECOND;
  }
  double FrameRate() const override {
    double rate = 0;
    NegotiatedCaps(nullptr, &rate);
    return rate;
  }
  bool HasFrame() const override { return m_hasFrame; }

  bool Run() override { return SetState(GST_STATE_PLAYING); }
  bool Rest() override { return SetState(GST_STATE_PAUSED); }
  // Stopping is pausing and rewinding; the pipeline stays loaded, so Run can follow without
  // another Open.
  bool Stop() override { return SetState(GST_STATE_PAUSED) && SetPosition(0); }

  int64_t Position() const override {
    gint64 position = 0;
    if (m_playbin && gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position) && position >= 0)
      m_position = position / 100;
    return m_position;
  }
  bool SetPosition(int64_t position) override {
    if (!m_playbin) return false;
    // Stored before the seek, so Position has this value to fall back on while the pipeline cannot
    // answer.
    m_position = std::max<int64_t>(0, position);
    return Seek(m_rate, m_position * 100);
  }
  double Rate() const override { return m_rate; }
  bool SetRate(double rate) override {
    // Written this way round, the test turns away NaN as well as zero and negative rates.
    if (!(rate > 0) || !m_playbin) return false;
    if (rate == m_rate) return true;
    // GStreamer changes the rate through a seek, so this one goes to the place already reached.
    // The new rate is kept only if the seek was accepted.
    if (!Seek(rate, Position() * 100)) return false;
    m_rate = rate;
    return true;
  }
  bool SetMuted(bool muted) override {
    if (!m_playbin) return false;
    g_object_set(m_playbin, "mute", muted ? TRUE : FALSE, nullptr);
    return true;
  }

  std::optional<GraphFrame> CurrentFrame() const override {
    if (m_frame.isNull()) return std::nullopt;
    const QImage image = m_frame.convertToFormat(QImage::Format_RGB32);
    GraphFrame frame;
    frame.header.biWidth = image.width();
    // A negative height marks the rows as running from top to bottom, as QImage holds them.
    frame.header.biHeight = -image.height();
    frame.header.biBitCount = 32;
    // Rows are packed without padding, hence the copy row by row: 320 × 240 gives rows of 1280
    // bytes and 307,200 in all.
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
  static void DropBridge(gpointer data) { delete static_cast<BridgePtr*>(data); }

  // From a streaming thread: the newest frame replaces any the window has not yet taken.
  static void Publish(const BridgePtr& bridge, GstSample* sample) {
    QImage image = ImageOfSample(sample);
    if (image.isNull()) return;
    bool post = false;
    {
      std::lock_guard lock(bridge->mutex);
      bridge->latest = std::move(image);
      // Only the frame that finds the flag false posts. If three come before the window's thread
      // gets to run, one TakeFrame is queued and it finds the third.
      post = !std::exchange(bridge->framePending, true);
    }
    // Outside the block above, because Post takes the same mutex.
    if (post) Post(bridge, [](GstMediaGraph& g) { g.TakeFrame(); });
  }

  void TakeFrame() {
    {
      std::lock_guard lock(m_bridge->mutex);
      // Only the hand-over is under the lock; drawing comes after it, so a streaming thread is not
      // held up by the window.
      m_frame = std::move(m_bridge->latest);
      m_bridge->latest = QImage();
      m_bridge->framePending = false;
    }
    if (m_frame.isNull()) return;
    if (m_widget) ShowVideoFrame(m_widget, m_frame);
    if (!m_hasFrame) {
      // Set before the call, so HasFrame is already true for the listener. The call comes last, so
      // nothing here touches the graph after it.
      m_hasFrame = true;
      m_listener.OnFirstFrame();
    }
  }

  // From any thread; the work happens in the window's thread, after the call that caused
  // the message has returned.
  static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    const BridgePtr& bridge = *static_cast<BridgePtr*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
      // This comes after the first loading and again after a flushing seek; m_finished makes
      // Finish ignore the later ones.
      case GST_MESSAGE_ASYNC_DONE:
        Post(bridge, [](GstMediaGraph& g) { g.Finish(0); });
        break;
      case GST_MESSAGE_EOS:
        Post(bridge, [](GstMediaGraph& g) { g.m_listener.OnEndOfMedia(); });
        break;
      case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const int32_t code = CodeOf(error);
        if (error) g_error_free(error);
        Post(bridge, [code](GstMediaGraph& g) { g.Fail(code); });
        break;
      }
      default:
        break;
    }
    // A handler that answers GST_BUS_DROP has to release the message itself. Nothing is then left
    // to pile up on the bus, which no one reads.
    gst_message_unref(message);
    return GST_BUS_DROP;
  }

  void Finish(int32_t code) {
    // The first outcome stands. The flags change at once, the listener is told later.
    if (m_finished) return;
    m_finished = true;
    m_failed = code != 0;
    // Told from the event loop, never from inside the call that opened.
    Post(m_bridge, [code](GstMediaGraph& g) { g.m_listener.OnOpenFinished(code); });
  }
  // A failed graph repeats its failure: reported once.
  void Fail(int32_t code) {
    if (m_failed) return;
    // An error before the open has ended is its outcome, so it goes out as OnOpenFinished and not
    // as OnGraphError.
    if (!m_finished) return Finish(code);
    m_failed = true;
    m_listener.OnGraphError(code);
  }

  bool SetState(GstState state) {
    // A change still under way counts as success; a later failure arrives over the bus.
    return m_playbin && gst_element_set_state(m_playbin, state) != GST_STATE_CHANGE_FAILURE;
  }
  // Needs a playbin, which the callers check. FLUSH throws away what is queued so that the new
  // place takes effect at once, ACCURATE asks for the exact place and not the nearest key frame,
  // and the end of the clip stays as it was.
  bool Seek(double rate, int64_t nanoseconds) {
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    return gst_element_seek(m_playbin, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, nanoseconds,
                            GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
  }
  int StreamCount(const char* property) const {
    gint count = 0;
    if (m_playbin) g_object_get(m_playbin, property, &count, nullptr);
    return count;
  }
  // The picture's size and rate as the video sink took them; false before they are known.
  bool NegotiatedCaps(Size* size, double* rate) const {
    if (!m_videoSink) return false;
    GstPad* pad = gst_element_get_static_pad(m_videoSink, "sink");
    GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
    if (pad) gst_object_unref(pad);
    if (!caps) return false;
    GstVideoInfo info;
    const bool ok = gst_video_info_from_caps(&info, caps);
    gst_caps_unref(caps);
    if (!ok) return false;
    if (size) *size = {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)};
    // 30000 / 1001 gives about 29.97. With no fixed rate the numerator is 0 and *rate is left
    // alone, so FrameRate returns 0.
    if (rate && GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0)
      *rate = static_cast<double>(GST_VIDEO_INFO_FPS_N(&info)) / GST_VIDEO_INFO_FPS_D(&info);
    return true;
  }

  // Held by reference: the listener must outlive the graph.
  IMediaGraphListener& m_listener;
  BridgePtr m_bridge = std::make_shared<Bridge>();
  QObject* m_relay = nullptr;
  QPointer<QWidget> m_widget;
  GstElement* m_playbin = nullptr;
  GstElement* m_videoSink = nullptr;  // owned by the playbin
  QImage m_frame;
  // In units of 100 ns; mutable because Position, a const method, refreshes it.
  mutable int64_t m_position = 0;
  double m_rate = 1.0;
  bool m_hasFrame = false;
  bool m_finished = false;
  bool m_failed = false;
};

}  // namespace

// Null only when GStreamer does not start. A missing playbin still gives a graph, whose Open then
// reports kMediaFailed.
std::unique_ptr<IMediaGraph> MakeGstMediaGraph(IMediaGraphListener& listener, QWidget* videoParent) {
  if (!StartGstreamer()) return nullptr;
  return std::make_unique<GstMediaGraph>(listener, videoParent);
}

}  // namespace kov
