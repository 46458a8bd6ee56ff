// The web browser object's host (CWebBrowserHost): a child window of the page view that
// holds the browser control (a QWebEngineView) above an optional status strip, catches
// the player's own links before the engine loads them and hands them to the main window,
// and publishes every navigation's URL. Without a control (the engine's render process
// ended before the first page, or none was made) it paints a message instead and hands
// addresses to the desktop.
#pragma once
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>
#include <memory>
#include <string>

#include "media/web/browser_link.h"
#include "media/web/internal/browser_widgets.h"
#include "media/web/web_browser_owner.h"
#include "media/web/web_browser_paint.h"
#include "media/windowed/host_window.h"
#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"
#include "player/pages/object_companions.h"

namespace kov {

class Dc;

struct WebBrowserOptions {
  bool strip = true;
  bool uiHandler = false;      // no context menu and no view shortcuts once a page loaded
  bool hideScrollBar = false;  // the view reaches a scroll bar's width past the right edge
  bool hideBorder = false;     // the view has no border: nothing to hide
  COLORREF stripColor = 0;
  COLORREF progressColor = 0;
};

class CWebBrowserHost : public IWebBrowserHost, public CWindowedHostBase {
 public:
  // `makeControl` false makes a host whose control is missing.
  explicit CWebBrowserHost(IWebBrowserOwner& owner, bool makeControl = true);
  ~CWebBrowserHost() override;

  void SetOptions(const WebBrowserOptions& options);
  // Refused (false) when made already, or without a parent. A control that cannot be
  // made leaves the host without one; the result is still true.
  bool Create(const Rect& rect, QWidget* parent);

  // IWebBrowserHost.
  void Navigate(const std::string& url) override;
  void GoBack() override;
  void GoForward() override;
  void Stop() override;
  void Refresh() override;
  void Print() override;
  void OpenHtmlFile() override;
  // Stops and frees the control, then the window.
  void Close();

  bool HasControl() const { return !m_view.isNull(); }
  QWebEngineView* Control() const { return m_view.data(); }
  void OnPaint(Dc& dc);

  // What the control reported last.
  const BrowserStripState& Strip() const { return m_strip; }
  bool BackEnabled() const { return m_backEnabled; }
  bool ForwardEnabled() const { return m_forwardEnabled; }
  const std::string& Link() const { return m_link; }

  // The page's navigation request: false cancels it.
  bool OnBeforeNavigate(const QUrl& url, bool mainFrame);

 private:
  void MakeControl();
  void PlaceControl();
  void ConnectControl();
  void DropControl();
  void RepaintStrip();
  void UpdateCommandStates();
  void OnLoadFinished(bool ok);
  void ApplyUiHandler();
  // The link steps of one navigation; false when the link was intercepted.
  bool RunNavigationSteps(std::string_view encodedUrl, bool local);
  QUrl UrlOf(const std::string& text) const;

  IWebBrowserOwner& m_owner;
  bool m_makeControl;
  WebBrowserOptions m_options;
  bool m_created = false;
  QPointer<CBrowserWindow> m_window;
  QPointer<QWebEngineView> m_view;
  QPointer<CBrowserPage> m_page;
  BrowserStripState m_strip;
  bool m_backEnabled = false;
  bool m_forwardEnabled = false;
  bool m_pageLoaded = false;
  bool m_uiHandlerApplied = false;
  std::string m_link;
  CLinkOrigin m_origin;
  // Goes with the host: a call out that frees the host is seen through a weak copy.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

}  // namespace kov
