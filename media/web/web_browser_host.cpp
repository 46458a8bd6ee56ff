/*
 * Runs a web view inside a host window and puts each navigation to the owner before the engine may
 * load it. The page hands a URL to OnBeforeNavigate, which publishes its text, posts player links
 * to the owner and refuses them, and lets other URLs load. Engine signals keep the strip and the
 * back and forward states current. Owner calls and dialogs may destroy the host, so code that goes
 * on afterwards first tests a weak copy of m_life. The control can go before the window, which
 * then paints the missing-browser picture.
 */
#include "media/web/web_browser_host.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>
#include <functional>

#include "media/web/internal/browser_widgets.h"
#include "media/web/web_engine_setup.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "platform/qt/services/text_printer.h"
#include "platform/qt/system_metrics.h"

namespace kov {

CBrowserPage::CBrowserPage(QWebEngineProfile& profile, CWebBrowserHost* host, QObject* parent)
    : QWebEnginePage(&profile, parent), m_host(host) {}

bool CBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/, bool isMainFrame) {
  return m_host != nullptr && m_host->OnBeforeNavigate(url, isMainFrame);
}

// Draws the whole client area into an off-screen bitmap and copies only the exposed rectangles to
// the widget. The inner block ends the Dc before the bitmap's image is read.
void CBrowserWindow::paintEvent(QPaintEvent* event) {
  if (!onPaint || width() <= 0 || height() <= 0) return;
  const BitmapPtr surface = Bitmap::Create(width(), height(), Bitmap::Format::TrueColor);
  if (!surface) return;
  {
    Dc dc(surface);
    onPaint(dc);
  }
  QPainter painter(this);
  for (const QRect& r : event->region()) painter.drawImage(r, surface->Image(), r);
}

void CBrowserWindow::resizeEvent(QResizeEvent* /*event*/) {
  if (onResize) onResize();
}

namespace {

// Once the document UI handler is on: the view's own shortcuts, mouse history buttons,
// zooming wheel and context menu do nothing.
class ShortcutBlocker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      // A key arrives twice: accepting ShortcutOverride keeps Qt from firing a matching shortcut
      // and turns the key into an ordinary KeyPress, which must then be swallowed as well.
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
        if (IsViewShortcut(*static_cast<QKeyEvent*>(event))) {
          event->accept();
          return true;
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) return true;
        break;
      }
      case QEvent::Wheel:
        if (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier) return true;
        break;
      case QEvent::ContextMenu:
        return true;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The standard keys are looked up through the platform's own bindings, so one action may match
  // several key combinations. Zoom reset has no standard key and is compared by hand, with Ctrl as
  // the sole modifier.
  static bool IsViewShortcut(const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    for (QKeySequence::StandardKey k :
         {QKeySequence::Back, QKeySequence::Forward, QKeySequence::Refresh, QKeySequence::Print,
          QKeySequence::Find, QKeySequence::FindNext, QKeySequence::FindPrevious, QKeySequence::ZoomIn,
          QKeySequence::ZoomOut}) {
      if (QKeySequence::keyBindings(k).contains(pressed)) return true;
    }
    return key.modifiers() == Qt::ControlModifier && key.key() == Qt::Key_0;  // zoom reset
  }
};

// Holds the printer of a print in progress; a child of the view, so that the printer
// outlives the view's own teardown when the view goes first.
class PrintJob : public QObject {
 public:
  explicit PrintJob(QObject* parent) : QObject(parent), printer(QPrinter::HighResolution) {}
  QPrinter printer;
};

constexpr std::string_view kHtmlFilter = "Html Files (*.htm)|*.htm;*.html|All files (*.*)|*.*||";
constexpr std::string_view kHtmlDefault = "*.htm;*.html";

}  // namespace

CWebBrowserHost::CWebBrowserHost(IWebBrowserOwner& owner, bool makeControl)
    : m_owner(owner), m_makeControl(makeControl) {}

// The control goes first, so that no engine signal reaches a half-destroyed host. The window's
// callbacks capture this host and are cleared because the window may still get paint or resize
// events.
CWebBrowserHost::~CWebBrowserHost() {
  DropControl();
  if (m_window) {
    m_window->onPaint = nullptr;
    m_window->onResize = nullptr;
  }
}

// Only stores the values: the strip height and scroll bar choice reach the view at the next
// PlaceControl, and nothing is repainted here.
void CWebBrowserHost::SetOptions(const WebBrowserOptions& options) {
  m_options = options;
  m_strip.stripColor = options.stripColor;
  m_strip.progressColor = options.progressColor;
}

bool CWebBrowserHost::Create(const Rect& rect, QWidget* parent) {
  if (m_created || !parent) return false;
  auto* window = new CBrowserWindow(parent);
  window->setAttribute(Qt::WA_NoSystemBackground);
  window->setGeometry(ToQRect(rect));
  AdoptHostWindow(window);
  // Set before MakeControl, which uses m_window as the view's parent and reads its size to place
  // the view.
  m_window = window;
  window->onPaint = [this](Dc& dc) { OnPaint(dc); };
  window->onResize = [this] { PlaceControl(); };
  m_created = true;
  if (m_makeControl) MakeControl();
  return true;
}

void CWebBrowserHost::MakeControl() {
  auto* view = new QWebEngineView(m_window);
  auto* page = new CBrowserPage(BrowserProfile(), this, view);
  // Local pages of the old control loaded remote pictures and scripts.
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  view->setPage(page);
  m_view = view;
  m_page = page;
  ConnectControl();
  PlaceControl();
  view->show();
}

// Fits the view to the window, less the strip at the bottom. To hide the scroll bar the view is
// made wider than the window, so its right edge is clipped: with a 17 pixel bar, an 800 pixel
// window gets an 817 pixel view. A window lower than the strip would give a negative height, hence
// the lower bound of 0.
void CWebBrowserHost::PlaceControl() {
  if (!m_view || !m_window) return;
  int width = m_window->width();
  int height = m_window->height();
  if (m_options.strip) height -= kBrowserStripHeight;
  if (m_options.hideScrollBar) width += GetSystemMetrics(SM_CXVSCROLL);
  m_view->setGeometry(0, 0, std::max(width, 0), std::max(height, 0));
}

// The page is both sender and context of each connection, so they end with it and DropControl can
// cut them all in one call.
void CWebBrowserHost::ConnectControl() {
  QWebEnginePage* page = m_page.data();
  QObject::connect(page, &QWebEnginePage::linkHovered, page, [this](const QString& url) {
    if (!m_options.strip) return;
    m_strip.statusText = m_owner.TextCodePage().FromUtf16(url.toStdU16String());
    RepaintStrip();
  });
  // A maximum of 0 marks that no progress is known; loadProgress sets it to 100 and OnLoadFinished
  // puts it back to 0.
  QObject::connect(page, &QWebEnginePage::loadStarted, page, [this] { m_strip.progressMaximum = 0; });
  QObject::connect(page, &QWebEnginePage::loadProgress, page, [this](int progress) {
    if (!m_options.strip) return;
    m_strip.progress = progress;
    m_strip.progressMaximum = 100;
    RepaintStrip();
  });
  QObject::connect(page, &QWebEnginePage::loadFinished, page, [this](bool ok) { OnLoadFinished(ok); });
  QObject::connect(page, &QWebEnginePage::urlChanged, page, [this] { UpdateCommandStates(); });
  QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                   [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
                     // Before the first page the control counts as missing; later, the
                     // engine's own crash page stands in for the document.
                     if (m_pageLoaded) return;
                     DropControl();
                     if (m_window) m_window->update();
                   });
}

// The view is freed by deleteLater, since this can run inside one of the page's own signals. Until
// then the page still exists, so it is first detached, which makes it refuse navigations, and its
// connections to this host are cut. Calling this without a control does nothing.
void CWebBrowserHost::DropControl() {
  if (m_page) {
    m_page->Detach();
    QObject::disconnect(m_page, nullptr, m_page, nullptr);
  }
  if (QWebEngineView* view = m_view.data()) {
    view->hide();
    view->deleteLater();
  }
  m_view.clear();
  m_page.clear();
}

void CWebBrowserHost::RepaintStrip() {
  if (!m_window) return;
  m_window->update(0, m_window->height() - kBrowserStripHeight, m_window->width(), kBrowserStripHeight);
}

// GoBack and GoForward test these stored flags rather than the history, so they are refreshed at
// every URL change and at the end of each load.
void CWebBrowserHost::UpdateCommandStates() {
  if (!m_view) return;
  QWebEngineHistory* history = m_view->history();
  m_backEnabled = history->canGoBack();
  m_forwardEnabled = history->canGoForward();
}

void CWebBrowserHost::OnLoadFinished(bool ok) {
  m_strip.progressMaximum = 0;
  RepaintStrip();
  UpdateCommandStates();
  // A failed load still resets the progress and the command states, but does not count as a first
  // page and leaves the UI handler for a later, successful load.
  if (!ok) return;
  m_pageLoaded = true;
  if (m_options.uiHandler && !m_uiHandlerApplied) ApplyUiHandler();
}

void CWebBrowserHost::ApplyUiHandler() {
  if (!m_view) return;
  m_uiHandlerApplied = true;
  m_view->setContextMenuPolicy(Qt::PreventContextMenu);
  auto* blocker = new ShortcutBlocker(m_view);
  m_view->installEventFilter(blocker);
  // Input goes to the engine's inner widgets rather than to the view itself, so the filter is put
  // on the focus proxy and every child present now. Installing the same filter twice on a widget
  // does not make it run twice. The view owns the blocker.
  if (QWidget* proxy = m_view->focusProxy()) proxy->installEventFilter(blocker);
  for (QWidget* child : m_view->findChildren<QWidget*>()) child->installEventFilter(blocker);
}

bool CWebBrowserHost::OnBeforeNavigate(const QUrl& url, bool mainFrame) {
  const QByteArray encoded = url.toEncoded();
  // Read before the owner is called, while the page still shows the document the navigation starts
  // from. Without a page the origin counts as not local.
  const bool local = m_page && m_origin.IsLocal(std::string_view(m_page->url().toEncoded().toStdString()));
  // On false the host may already be destroyed, so no member is touched on that path. Refused URLs
  // are not recorded in m_origin, as their documents never load.
  if (!RunNavigationSteps(std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())), local))
    return false;
  m_origin.OnNavigationAccepted(std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())),
                                mainFrame);
  return true;
}

// True lets the engine load the URL. For "page:Intro%20A" the owner is told "page:Intro A", gets
// the same text posted as a link, and the result is false. An ordinary URL is published too, but
// leaves m_link empty.
bool CWebBrowserHost::RunNavigationSteps(std::string_view encodedUrl, bool local) {
  NavigationVerdict verdict = JudgeNavigation(encodedUrl, m_owner.TextCodePage());
  const std::weak_ptr<int> life = m_life;
  m_owner.PublishUrlPath(verdict.urlText);
  if (life.expired()) return false;
  m_link.clear();
  if (!verdict.intercepted) return true;
  m_link = verdict.linkText;
  // The last use of the host here: nothing of it is read after the owner has taken the link.
  m_owner.PostLink(std::move(verdict.linkText), local);
  return false;
}

// Text with a scheme is parsed as a URL; the rest is taken as a file path, including "C:\x", whose
// single letter is no scheme. A relative path is resolved against the current directory.
QUrl CWebBrowserHost::UrlOf(const std::string& text) const {
  const CodePage& codePage = m_owner.TextCodePage();
  if (!UrlScheme(text).empty())
    return QUrl(QString::fromStdU16String(codePage.ToUtf16(text)), QUrl::TolerantMode);
  const QString path = QString::fromStdString(NativePath(text, codePage));
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

void CWebBrowserHost::Navigate(const std::string& url) {
  const bool link = IsPlayerLink(Trim(url));
  if (!HasControl()) {
    // The desktop has no opener for the player's own links.
    if (!link) m_owner.OpenExternally(UrlOf(url));
    return;
  }
  if (link) {
    // A navigation of the player's own: its links count as local.
    RunNavigationSteps(m_owner.TextCodePage().ToUtf8(url), true);
    return;
  }
  // The load comes back through the page's acceptNavigationRequest, so publishing and origin
  // tracking happen there.
  m_view->load(UrlOf(url));
}

void CWebBrowserHost::GoBack() {
  if (m_view && m_backEnabled) m_view->back();
}

void CWebBrowserHost::GoForward() {
  if (m_view && m_forwardEnabled) m_view->forward();
}

void CWebBrowserHost::Stop() {
  if (m_view) m_view->stop();
}

void CWebBrowserHost::Refresh() {
  if (m_view) m_view->reload();
}

void CWebBrowserHost::Print() {
  if (!m_view) return;
  PrintDialogOptions options;
  options.printToFile = true;
  IDialogService& dialogs = m_owner.Dialogs();
  const std::weak_ptr<int> life = m_life;
  const std::optional<PrintDialogResult> choice = dialogs.ChoosePrinter(options);
  // The host or its view may go while the dialog is open. The life test stands before m_view,
  // since a destroyed host has no members to read.
  if (!choice || life.expired() || !m_view) return;
  auto* job = new PrintJob(m_view);
  if (!SetUpPrinter(job->printer, *choice, dialogs, m_owner.TextCodePage()) || life.expired() || !m_view) {
    delete job;
    return;
  }
  if (job->printer.outputFormat() == QPrinter::PdfFormat) {
    // The engine's own PDF keeps the page's text; a print to a printer is made of pictures.
    const QString file = job->printer.outputFileName();
    const QPageLayout layout = job->printer.pageLayout();
    delete job;
    m_view->page()->printToPdf(file, layout);
    return;
  }
  // Printing runs on after this method returns and needs the printer throughout, so the job is
  // freed only when the view reports the end, whether or not it succeeded.
  QObject::connect(m_view, &QWebEngineView::printFinished, job, [job](bool) { job->deleteLater(); });
  m_view->print(&job->printer);
}

void CWebBrowserHost::OpenHtmlFile() {
  if (!m_view) return;
  const std::weak_ptr<int> life = m_life;
  const std::optional<std::string> path =
      m_owner.Dialogs().GetFileName(FileDialogMode::kOpen, kHtmlFilter, kHtmlDefault);
  // Navigate treats the chosen path like typed text: a drive path becomes a local file URL.
  if (path && !life.expired()) Navigate(*path);
}

// Takes down the control, then the callbacks, then the window, so nothing calls back during the
// teardown. Clearing m_created lets Create run again; the options are kept.
void CWebBrowserHost::Close() {
  if (m_view) m_view->stop();
  DropControl();
  if (m_window) {
    m_window->onPaint = nullptr;
    m_window->onResize = nullptr;
  }
  FreeHostWindow();
  m_window.clear();
  m_created = false;
}

// With a control and no strip nothing is drawn, as the view covers the client area.
void CWebBrowserHost::OnPaint(Dc& dc) {
  const Rect client{0, 0, m_window ? m_window->width() : 0, m_window ? m_window->height() : 0};
  if (!HasControl()) {
    PaintMissingBrowser(dc, client);
  } else if (m_options.strip) {
    PaintBrowserStrip(dc, client, m_strip);
  }
}

}  // namespace kov
