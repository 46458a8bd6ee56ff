// The entry of the web-engine module (Flash movies and web browsers). The player loads the
// module at the first object shown by the web engine and calls kov_start_web_engine once, then makes the
// kinds through the functions here, so that a project without such objects never loads the engine.
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <memory>

#include "media/flash/flash_host.h"
#include "media/flash/flash_kind.h"
#include "media/web/web_browser_kind.h"
#include "media/web/web_engine_setup.h"
#include "media/windowed/windowed_objects.h"

// Qt Gui's own setter of the context that every GL context shares with; exported by Qt
// Gui, declared in no public header.
void qt_gl_set_global_share_context(QOpenGLContext* context);
QOpenGLContext* qt_gl_global_share_context();

// The link schemes must be known before the engine's first object, and the engine composes
// pages through GL contexts that share with one global context, which
// the application makes at its start only when asked to before it exists. Asking there
// would make every start load the GL driver, so the context is made here, as the
// application would have made it, before the engine's first object.
extern "C" __attribute__((visibility("default"))) void kov_start_web_engine() {
  kov::RegisterLinkSchemes();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (qt_gl_global_share_context()) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  context->setFormat(QSurfaceFormat::defaultFormat());
  context->create();
  qt_gl_set_global_share_context(context);
}

// Takes `window`; the caller owns the kind returned.
extern "C" __attribute__((visibility("default"))) kov::IWindowedKind* kov_make_flash_kind(
    kov::IFlashHostWindow* window) {
  return kov::MakeFlashKind(std::unique_ptr<kov::IFlashHostWindow>(window)).release();
}

// Takes `owner`; the caller owns the kind returned.
extern "C" __attribute__((visibility("default"))) kov::IWindowedKind* kov_make_web_browser_kind(
    kov::IWebBrowserOwner* owner) {
  return kov::MakeWebBrowserKind(std::unique_ptr<kov::IWebBrowserOwner>(owner)).release();
}
