// The object the host page reaches through the web channel. It forwards to its control
// while the control lives; the control forgets it before going.
#pragma once
#include <QObject>
#include <QString>

namespace kov {

class CShockwaveFlash;

class FlashChannelBridge : public QObject {
  Q_OBJECT
 public:
  explicit FlashChannelBridge(CShockwaveFlash* control) : m_control(control) {}
  void Forget() { m_control = nullptr; }
  // The control's posted sending of its waiting calls.
  void flush();

 public slots:
  void ready();
  void report(bool playing, int totalFrames, const QString& backgroundColor);
  void fsCommand(const QString& command, const QString& argument);

 private:
  CShockwaveFlash* m_control;
};

}  // namespace kov
