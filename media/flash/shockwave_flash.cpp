/*
 * Plays a movie in a web view and talks to its page over a channel. Requests become named calls in
 * a queue, which waits until the page says it is ready and is then sent as JavaScript. The page
 * answers through the bridge with reports, which are cached for the getters, and with FSCommands,
 * which go to the host's callback.
 */
#include "media/flash/shockwave_flash.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

#include "media/flash/flash_channel_bridge.h"
#include "media/flash/flash_web_engine.h"
#include "media/flash/movie_location.h"
#include "platform/base/codepage.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"

namespace kov {

namespace {

QString MovieUrl(const std::string& movie) {
  if (!MovieScheme(movie).empty()) return QString::fromStdString(SystemCodePage().ToUtf8(movie));
  const std::string native = NativePath(SystemCodePage().ToUtf8(movie));
  return QUrl::fromLocalFile(QString::fromStdString(native)).toString(QUrl::FullyEncoded);
}

QString ColorText(int rgb) {
  // Room for "#", six digits and the closing zero; the mask below keeps the number to six digits,
  // so 255 gives "#0000FF".
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
  return QString::fromLatin1(text);
}

}  // namespace

void FlashChannelBridge::ready() {
  if (m_control) m_control->OnReady();
}

void FlashChannelBridge::flush() {
  if (m_control) m_control->OnFlushPosted();
}

void FlashChannelBridge::report(bool playing, int totalFrames, const QString& backgroundColor) {
  if (m_control) m_control->OnReport(playing, totalFrames, backgroundColor.toStdString());
}

void FlashChannelBridge::fsCommand(const QString& command, const QString& argument) {
  // The page speaks UTF-8 and the host the system code page, so both texts are converted here, the
  // reverse of what MovieUrl does.
  if (m_control)
    m_control->OnFSCommand(SystemCodePage().FromUtf8(command.toStdString()),
                           SystemCodePage().FromUtf8(argument.toStdString()));
}

// Ownership is a chain: the view holds the page, the page the channel, the channel the bridge, so
// deleting the view frees them all. The bridge is registered before the page loads, so that the
// page finds it when it connects.
CShockwaveFlash::CShockwaveFlash(QWidget& host) {
  auto* view = new QWebEngineView(&host);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  auto* page = new QWebEnginePage(FlashProfile(), view);
  page->setBackgroundColor(Qt::white);
  auto* bridge = new FlashChannelBridge(this);
  auto* channel = new QWebChannel(page);
  bridge->setParent(channel);
  channel->registerObject(QStringLiteral("kovFlash"), bridge);
  page->setWebChannel(channel);
  view->setPage(page);
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  m_view = view;
  m_bridge = bridge;
  view->load(FlashHostPageUrl());
}

CShockwaveFlash::~CShockwaveFlash() {
  // The bridge lives on with the view until the deferred deletion, and a late message from the
  // page must not reach a freed control.
  if (m_bridge) m_bridge->Forget();
  // The view may be inside one of its own callbacks: it goes once control returns.
  if (m_view) {
    m_view->hide();
    m_view->deleteLater();
  }
}

QWidget* CShockwaveFlash::Widget() {
  return m_view.data();
}

void CShockwaveFlash::LoadMovie(int /*layer*/, const std::string& url) {
  m_movie = url;
  // The cached values are reset at once, so that the getters do not answer with the previous
  // movie's until the page reports.
  m_playing = true;
  m_totalFrames = 0;
  m_reportedColor.clear();
  Call call;
  call.name = "load";
  call.args.append(MovieUrl(url));
  call.load = true;
  call.local = IsLocalMovie(url);
  Queue(std::move(call));
}

void CShockwaveFlash::SetPlaying(bool playing) {
  // Takes effect for IsPlaying before the page has acted; the page's next report overwrites it.
  m_playing = playing;
  Call call;
  call.name = "setPlaying";
  call.args.append(playing);
  Queue(std::move(call));
}

// A color set by the host wins over the one the movie reported, and white stands in until either
// is known.
std::string CShockwaveFlash::BGColor() const {
  if (m_backgroundColor != -1) return ColorText(m_backgroundColor).toStdString();
  if (!m_reportedColor.empty()) return ToUpperAscii(m_reportedColor);
  return "#FFFFFF";
}

void CShockwaveFlash::OnReady() {
  m_ready = true;
  Flush();
}

void CShockwaveFlash::OnReport(bool playing, int totalFrames, const std::string& backgroundColor) {
  m_playing = playing;
  m_totalFrames = totalFrames;
  m_reportedColor = backgroundColor;
}

void CShockwaveFlash::OnFSCommand(const std::string& command, const std::string& argument) {
  if (onFSCommand) onFSCommand(command, argument);
}

void CShockwaveFlash::Queue(Call call) {
  m_calls.push_back(std::move(call));
  // Sent once the caller's sequence is done, so that the settings given right after a
  // load go with it.
  if (!m_ready || m_flushPosted || !m_bridge) return;
  m_flushPosted = true;
  // With the bridge as context the timer is dropped if the bridge goes first, and a bridge that
  // has forgotten its control does nothing.
  QTimer::singleShot(0, m_bridge.data(), [bridge = m_bridge] {
    if (bridge) bridge->flush();
  });
}

void CShockwaveFlash::OnFlushPosted() {
  m_flushPosted = false;
  Flush();
}

void CShockwaveFlash::Flush() {
  if (!m_ready || !m_view) return;
  std::vector<Call> calls;
  // Emptying the queue first sends each call once and leaves later ones for the next flush.
  calls.swap(m_calls);
  for (Call& call : calls) {
    if (call.load) {
      // The settings are read now and not when the load was queued, so they include changes made
      // since. A background of -1 becomes JSON null, while 0xFF0000 becomes "#FF0000".
      QJsonObject config;
      config["backgroundColor"] =
          m_backgroundColor == -1 ? QJsonValue() : QJsonValue(ColorText(m_backgroundColor));
      config["quality"] = QString::fromStdString(ToLowerAscii(m_quality));
      config["menu"] = m_menu;
      // Follows the movie this call loads, since a later load may already be in the queue.
      config["scriptAccess"] = call.local;
      call.args.append(config);
    }
    const QString args = QString::fromUtf8(QJsonDocument(call.args).toJson(QJsonDocument::Compact));
    // Both markers are filled in one pass, so a percent sign in the arguments, as in an encoded
    // "%20", is not taken for a marker.
    m_view->page()->runJavaScript(QStringLiteral("window.kovCall(\"%1\", %2);").arg(call.name, args));
  }
}

std::unique_ptr<IFlashControl> MakeShockwaveFlash(QWidget& host) {
  return std::make_unique<CShockwaveFlash>(host);
}

}  // namespace kov
