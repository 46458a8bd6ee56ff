// The web engine that Flash controls run in. Starting it is costly, so its profile and
// first view are made only when the first Flash object is; before the application object
// only what the engine needs then is set.
#pragma once

class QUrl;
class QWebEngineProfile;

namespace kov {

// The profile of every Flash control, made at the first call: nothing kept on disk, local
// pages may read local files and remote URLs, playback needs no gesture, the channel
// script in every page.
QWebEngineProfile* FlashProfile();
// The host page in the bundle folder.
QUrl FlashHostPageUrl();

}  // namespace kov
