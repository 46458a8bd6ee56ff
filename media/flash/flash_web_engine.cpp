/*
 * Sets up the one web engine profile that the Flash controls share and names the page they load.
 * The profile is a child of the application object, which must exist before the first call.
 */
#include "media/flash/flash_web_engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "media/flash/flash_player_state.h"

namespace kov {

QWebEngineProfile* FlashProfile() {
  static QWebEngineProfile* profile = nullptr;
  if (profile) return profile;
  profile = new QWebEngineProfile(QCoreApplication::instance());
  profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  QWebEngineSettings* s = profile->settings();
  // The host page is itself a local file, so it needs both rights to reach movies on disk and on
  // the network.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  // Movies are started by script calls, with no click that would permit playback.
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  // The channel's client script lives in Qt's resources, not on disk.
  QFile channelScript(":/qtwebchannel/qwebchannel.js");
  if (channelScript.open(QIODevice::ReadOnly)) {
    QWebEngineScript script;
    script.setName("qwebchannel");
    script.setSourceCode(QString::fromUtf8(channelScript.readAll()));
    // Runs before the page's own scripts and, through the main world, in the same scope, so that
    // they find the channel's client already defined.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    profile->scripts()->insert(script);
  }
  return profile;
}

QUrl FlashHostPageUrl() {
  return QUrl::fromLocalFile(QString::fromStdString(FlashBundleFolder()) + "/flash_host.html");
}

}  // namespace kov
