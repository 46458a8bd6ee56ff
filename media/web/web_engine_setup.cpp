/*
 * Registers a fixed set of link schemes with Qt WebEngine and gives the default profile one
 * handler that denies requests for them. Both steps read the same table, so a name added there is
 * registered and refused alike. Registration must come before BrowserProfile is first called.
 */
#include "media/web/web_engine_setup.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace kov {

namespace {

constexpr const char* kLinkSchemes[] = {"page", "script", "scriptcode0", "scriptcode1"};

class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
  }
};

}  // namespace

void RegisterLinkSchemes() {
  for (const char* name : kLinkSchemes) {
    // An unknown name yields a scheme whose name is empty, so calling this again registers nothing
    // twice.
    if (QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) {
      QWebEngineUrlScheme scheme(name);
      scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
      QWebEngineUrlScheme::registerScheme(scheme);
    }
  }
}

void PrepareWebEngineProcess() {
  RegisterLinkSchemes();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWebEngineProfile& BrowserProfile() {
  // The initialiser runs once, so the handler is installed once; as the profile's child it is
  // freed with it.
  static QWebEngineProfile* profile = [] {
    QWebEngineProfile* p = QWebEngineProfile::defaultProfile();
    auto* handler = new RefusingSchemeHandler(p);
    for (const char* name : kLinkSchemes) p->installUrlSchemeHandler(name, handler);
    return p;
  }();
  return *profile;
}

}  // namespace kov
