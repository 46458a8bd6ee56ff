// The program the external program window's tests embed: a window of a given title filled
// with one colour under a 10-pixel strip of another, shown after a delay. It prints
// "closed" when asked to close (and to a report file when given one), then ends with its
// exit code unless told to ignore the request. It reports "shown" and its process id once
// its window shows. It can instead show only a window titled
// "DDE Server Window", or only a transient window, and can leave out _NET_WM_PID.
//
//   hosted_window_app [--caption T] [--fill RRGGBB] [--strip RRGGBB] [--delay MS]
//                     [--ignore-close] [--exit-code N] [--dde-only] [--transient]
//                     [--no-pid] [--report FILE]
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace {

struct Options {
  QString title = "Hosted";
  QColor color = QColor(0x20, 0x80, 0x40);
  QColor strip = QColor(0xE0, 0x20, 0x20);
  int delayMs = 0;
  bool ignoreClose = false;
  int exitCode = 0;
  bool ddeOnly = false;
  bool transient = false;
  bool noPid = false;
  QString report;
};

void Report(const Options& options, const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  if (options.report.isEmpty()) return;
  QFile file(options.report);
  if (file.open(QIODevice::Append)) file.write(QByteArray(line) + "\n");
}

class HostedWindow : public QWidget {
 public:
  explicit HostedWindow(const Options& options) : m_options(options) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), m_options.color);
    p.fillRect(QRect(0, 0, width(), 10), m_options.strip);
  }
  void closeEvent(QCloseEvent* event) override {
    Report(m_options, "closed");
    if (m_options.ignoreClose) {
      event->ignore();
      return;
    }
    event->accept();
    QApplication::exit(m_options.exitCode);
  }

 private:
  const Options& m_options;
};

void DropPid(QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* c = x11->connection();
  const char name[] = "_NET_WM_PID";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  if (!atom) return;
  xcb_delete_property(c, static_cast<xcb_window_t>(window.winId()), atom->atom);
  std::free(atom);
  xcb_flush(c);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Options options;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (a == "--caption") {
      options.title = next;
      ++i;
    } else if (a == "--fill") {
      options.color = QColor("#" + next);
      ++i;
    } else if (a == "--strip") {
      options.strip = QColor("#" + next);
      ++i;
    } else if (a == "--delay") {
      options.delayMs = next.toInt();
      ++i;
    } else if (a == "--exit-code") {
      options.exitCode = next.toInt();
      ++i;
    } else if (a == "--report") {
      options.report = next;
      ++i;
    } else if (a == "--ignore-close") {
      options.ignoreClose = true;
    } else if (a == "--dde-only") {
      options.ddeOnly = true;
    } else if (a == "--transient") {
      options.transient = true;
    } else if (a == "--no-pid") {
      options.noPid = true;
    }
  }
  app.setQuitOnLastWindowClosed(false);

  HostedWindow window(options);
  window.resize(200, 150);
  window.setWindowTitle(options.ddeOnly ? QString("DDE Server Window") : options.title);
  // A dialog without a parent is transient for the application's leader window.
  if (options.transient) window.setWindowFlags(Qt::Dialog);
  QTimer::singleShot(options.delayMs, [&] {
    window.winId();
    if (options.noPid) DropPid(window);
    window.show();
    Report(options, ("shown " + QByteArray::number(QCoreApplication::applicationPid())).constData());
  });
  return app.exec();
}
