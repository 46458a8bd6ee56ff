// The two Qt classes inside the web browser host: its window and its control's page.
#pragma once
#include <QWebEnginePage>
#include <QWidget>
#include <functional>

class QWebEngineProfile;

namespace kov {

class CWebBrowserHost;
class Dc;

// The control's page: every navigation, of the main frame and of sub-frames, is put to
// the host first. A page whose host has gone loads nothing more.
class CBrowserPage : public QWebEnginePage {
 public:
  CBrowserPage(QWebEngineProfile& profile, CWebBrowserHost* host, QObject* parent);
  void Detach() { m_host = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  CWebBrowserHost* m_host;
};

// The host window: paints what the control leaves uncovered and keeps the control
// placed as it is resized. It may outlive its host by a turn of the event loop, so the
// host clears the callbacks when it goes.
class CBrowserWindow : public QWidget {
 public:
  explicit CBrowserWindow(QWidget* parent) : QWidget(parent) {}
  std::function<void(Dc&)> onPaint;
  std::function<void()> onResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace kov
