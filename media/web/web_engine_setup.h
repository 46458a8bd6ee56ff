// The web engine's start-up for the browser host. Qt WebEngine is costly to start, so
// before the application object only what Qt requires then is done; the profile and the
// first view are made when the first web object is.
#pragma once

class QWebEngineProfile;

namespace kov {

// The link schemes registered (so that the engine hands their navigations to the page
// instead of refusing them as unknown): before the engine's first object, which the
// program's web-engine module does as it loads.
void RegisterLinkSchemes();

// A test program's start, before the application object: the link schemes are registered (so that the engine
// hands their navigations to the page instead of refusing them as unknown), the OpenGL
// contexts are shared, as the engine needs, and the engine's sandbox is turned off when
// the program runs as root, where Chromium refuses to start with it.
void PrepareWebEngineProcess();

// The profile every browser host's page uses, made at the first call. The link schemes
// get a handler that answers every request with an error: links are caught before they
// load, and a page that names one as a resource (an image, a frame) loads nothing.
QWebEngineProfile& BrowserProfile();

}  // namespace kov
