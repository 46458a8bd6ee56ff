#include "media/externalapp/external_app_wnd.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <chrono>

#include "media/externalapp/browser_command.h"
#include "media/externalapp/program_window_search.h"
#include "platform/base/argument_list.h"
#include "platform/base/wait_service.h"
#include "platform/base/winpath.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "platform/qt/region.h"
#include "platform/qt/system_metrics.h"

namespace kov {

namespace {

// How long the launch waits for the program's window to appear, and how often it looks.
constexpr int kWindowWaitMs = 10000;
constexpr int kWindowPollMs = 50;
constexpr int kBrowserWaitMs = 1000;
constexpr int kCloseWaitMs = 1000;
constexpr int kStartWaitMs = 5000;

struct ProgramWords {
  std::string program;  // native
  QStringList arguments;
};

std::optional<ProgramWords> ResolveWords(std::vector<std::string> words, bool codePageWords,
                                         const CodePage& codePage) {
  if (words.empty() || words.front().empty()) return std::nullopt;
  ProgramWords resolved;
  const std::string& first = words.front();
  if (first.find('/') != std::string::npos || first.find('\\') != std::string::npos) {
    resolved.program = codePageWords ? NativePath(first, codePage) : first;
  } else {
    const std::string name = codePageWords ? codePage.ToUtf8(first) : first;
    resolved.program = QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
    if (resolved.program.empty()) return std::nullopt;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    resolved.arguments << QString::fromStdString(codePageWords ? codePage.ToUtf8(words[i]) : words[i]);
  }
  return resolved;
}

void Kill(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(-1);
}

}  // namespace

// The host window: paints the placeholder, takes the press that retries and follows the
// host's size; it tells the host when it is taken down with the page view.
class ExternalAppHostWidget : public QWidget {
 public:
  explicit ExternalAppHostWidget(QWidget* parent) : QWidget(parent) {}
  ~ExternalAppHostWidget() override {
    if (onDestroyed) onDestroyed();
  }
  void Detach() {
    onPaint = nullptr;
    onPress = nullptr;
    onResize = nullptr;
    onDestroyed = nullptr;
  }

  std::function<void(ExternalAppHostWidget&)> onPaint;
  std::function<void()> onPress;
  std::function<void(int, int)> onResize;
  std::function<void()> onDestroyed;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (onPaint) onPaint(*this);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onPress) {
      // The press may free the host; this widget lives on until the event loop deletes it.
      const std::function<void()> press = onPress;
      press();
    }
    QWidget::mousePressEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    if (onResize) onResize(width(), height());
    QWidget::resizeEvent(event);
  }
};

CExternalAppWnd::CExternalAppWnd(ExternalAppServices services) : m_services(std::move(services)) {
  if (!m_services.browserCommand) m_services.browserCommand = GetBrowserCommand;
}

CExternalAppWnd::~CExternalAppWnd() {
  *m_alive = false;
  KillPrograms();
  ForgetWindow();
  if (m_widget) m_widget->Detach();
}

bool CExternalAppWnd::Create(const Rect& rect, QWidget* parent) {
  if (m_created || !parent) return false;
  auto* widget = new ExternalAppHostWidget(parent);
  widget->setGeometry(ToQRect(rect));
  widget->onPaint = [this](ExternalAppHostWidget& w) { OnPaint(w); };
  widget->onPress = [this] { OnPress(); };
  widget->onResize = [this](int width, int height) { OnResize(width, height); };
  widget->onDestroyed = [this] { OnHostDestroyed(); };
  m_widget = widget;
  AdoptHostWindow(widget);
  m_created = true;
  return true;
}

bool CExternalAppWnd::Launch(const ExternalAppSettings& settings) {
  if (m_window != 0) {
    if (m_services.windows && m_services.windows->Exists(m_window)) {
      if (m_lastPlacement.Width() > 0) PlaceProgramWindow(m_lastPlacement);
      return false;
    }
    ForgetWindow();
  }
  m_settings = settings;
  const CodePage codePage = m_services.codePage;
  const auto browserCommand = m_services.browserCommand;
  const ExternalAppCommandLine command = MakeExternalAppCommandLine(
      m_settings, [&](std::string_view url) { return browserCommand(codePage.ToUtf8(url)); });
  Create(ExternalAppHostRect(m_settings), m_settings.parent);
  // Only an X server lets another program's window be placed inside ours; anywhere else
  // the program would stand loose on the desktop, where the page could neither place nor
  // hide it.
  if (!m_services.windows || !StartProgram(command)) {
    ShowPlaceholder();
    return false;
  }
  const std::shared_ptr<bool> alive = m_alive;
  const int pid = static_cast<int>(m_process->processId());
  WaitForProgramWindow(pid);
  const int extraWait = command.browser ? kBrowserWaitMs : m_settings.wait;
  m_launching = true;
  if (extraWait > 0 && !WaitPumping(extraWait)) return false;
  m_launching = false;

  ProgramWindowSearch search;
  search.pid = pid;
  search.findText = m_settings.findText;
  search.excludeText = m_settings.excludeText;
  const std::optional<NativeWindowId> window = FindProgramWindow(*m_services.windows, search, codePage);
  if (!window || !IsLive()) {
    ShowPlaceholder();
    return false;
  }
  Attach(*window);
  return true;
}

bool CExternalAppWnd::StartProgram(const ExternalAppCommandLine& command) {
  if (command.line.empty()) return false;
  std::optional<ProgramWords> words;
  if (command.browser) {
    if (std::optional<std::vector<std::string>> split = SplitExecLine(command.line))
      words = ResolveWords(std::move(*split), false, m_services.codePage);
  } else {
    ArgumentList list;
    list.Split(command.line);
    words = ResolveWords(list.Words(), true, m_services.codePage);
  }
  if (!words) return false;
  auto process = std::make_unique<QProcess>();
  process->setProgram(QString::fromStdString(words->program));
  process->setArguments(words->arguments);
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted(kStartWaitMs)) return false;
  if (m_process) m_earlier.push_back(std::move(m_process));
  m_process = std::move(process);
  return true;
}

bool CExternalAppWnd::WaitForProgramWindow(int pid) {
  // X11 has no "idle for input": the program is ready once its window is there.
  ProgramWindowSearch search;
  search.pid = pid;
  search.findText = m_settings.findText;
  search.excludeText = m_settings.excludeText;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowWaitMs);
  for (;;) {
    if (FindProgramWindow(*m_services.windows, search, m_services.codePage)) return true;
    // A program that has ended shows no window.
    if (m_process->waitForFinished(kWindowPollMs) || m_process->state() == QProcess::NotRunning) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

bool CExternalAppWnd::WaitPumping(int ms) {
  const std::shared_ptr<bool> alive = m_alive;
  if (!m_services.wait || ms <= 0) return *alive;
  IWaitService* wait = m_services.wait;
  const bool never = false;
  // A close of the player asked for meanwhile ends the wait; the outer loop carries it out.
  wait->PumpUntil(IWaitService::Clock::now() + std::chrono::milliseconds(ms), never);
  return *alive;
}

void CExternalAppWnd::Attach(NativeWindowId window) {
  QWidget* host = HostWindow();
  QWindow* foreign = QWindow::fromWinId(window);
  if (!host || !foreign) {
    ShowPlaceholder();
    return;
  }
  // A native container puts the program's window inside the host's own X window, so that
  // the host's bounds and clip mask cut it; a plain one would hang it on the top level.
  QWidget* container = QWidget::createWindowContainer(foreign, host);
  container->setAttribute(Qt::WA_NativeWindow);
  m_container = container;
  m_window = window;
  m_lastPlacement = ProgramWindowPlacement(m_settings, host->width(), host->height());
  PlaceProgramWindow(m_lastPlacement);
  if (m_settings.cornerCut) m_cornerRect = ExternalAppCornerRect(m_settings, host->width(), host->height());
  ShowHostWindow(!m_settings.hidden);
  host->update();
}

void CExternalAppWnd::PlaceProgramWindow(const Rect& placement) {
  if (!m_container) return;
  m_container->setGeometry(ToQRect(placement));
  m_container->lower();
  m_container->show();
}

void CExternalAppWnd::ShowPlaceholder() {
  ShowHostWindow(!m_settings.hidden);
  if (QWidget* host = HostWindow()) host->update();
}

void CExternalAppWnd::ForgetWindow() {
  m_window = 0;
  m_cornerRect = {};
  delete m_container.data();
  m_container.clear();
  if (QWidget* host = HostWindow()) host->update();
}

void CExternalAppWnd::KillPrograms() {
  if (m_process) Kill(*m_process);
  for (const std::unique_ptr<QProcess>& process : m_earlier) Kill(*process);
}

void CExternalAppWnd::CloseHosted() {
  if (m_window == 0 || !m_services.windows) return;
  m_services.windows->Raise(m_window);
  m_services.windows->RequestClose(m_window);
  if (m_process && m_process->state() != QProcess::NotRunning) m_process->waitForFinished(kCloseWaitMs);
}

void CExternalAppWnd::TerminateHosted() {
  if (m_window == 0) return;
  // The program goes first: its window goes with its connection, and is never handed
  // back to the desktop on the way.
  if (m_process) Kill(*m_process);
  ForgetWindow();
}

void CExternalAppWnd::SendMenuCommand(int /*position*/, int /*item*/, int /*subItem*/) {}

bool CExternalAppWnd::ApplyRegion(const Region& region, int left, int top, bool redraw) {
  if (!m_settings.cornerCut || IsRectEmpty(m_cornerRect))
    return CWindowedHostBase::ApplyRegion(region, left, top, redraw);
  Region cut;
  CombineRgn(cut, region, Region::FromRect(m_cornerRect), RGN_DIFF);
  return CWindowedHostBase::ApplyRegion(cut, left, top, redraw);
}

std::optional<int> CExternalAppWnd::ProgramExitCode() const {
  if (!m_process || m_process->state() != QProcess::NotRunning) return std::nullopt;
  if (m_process->exitStatus() == QProcess::CrashExit) return std::nullopt;
  return m_process->exitCode();
}

void CExternalAppWnd::OnPaint(ExternalAppHostWidget& widget) {
  BitmapPtr surface =
      Bitmap::Create(std::max(1, widget.width()), std::max(1, widget.height()), Bitmap::Format::TrueColor);
  if (!surface) return;
  {
    Dc dc(surface);
    const Rect client{0, 0, widget.width(), widget.height()};
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    if (m_window == 0) {
      Rect text = client;
      InflateRect(text, -2, -2);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(0x000000);
      dc.DrawText("Open", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  QPainter painter(&widget);
  painter.drawImage(0, 0, surface->Image());
}

void CExternalAppWnd::OnPress() {
  // A press while the launch waits (its waits handle events) would start a second program
  // into the same host.
  if (m_launching) return;
  const ExternalAppSettings settings = m_settings;
  Launch(settings);
}

void CExternalAppWnd::OnResize(int width, int height) {
  // Moved and sized only: its place in the stack stays.
  if (m_window != 0 && m_container)
    m_container->setGeometry(ToQRect(ProgramWindowPlacement(m_settings, width, height)));
}

void CExternalAppWnd::OnHostDestroyed() {
  // The page view took the host down with itself: the program cannot outlive it unseen.
  KillPrograms();
  m_window = 0;
  m_container.clear();
  m_widget.clear();
}

}  // namespace kov
