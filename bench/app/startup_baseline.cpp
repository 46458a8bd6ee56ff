// The least a Qt program does to show a window: the start-up bench's baseline. It shows an
// empty window of the size and title it is given, filled with one colour, painted once.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Filled : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x33, 0x66, 0x99)); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  Filled window;
  window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
  window.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
  window.show();
  return app.exec();
}
