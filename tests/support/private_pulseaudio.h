// A PulseAudio sound server of the test's own: a daemon on a private socket and runtime
// folder, with one null sink whose monitor the test can record. Header-only, for the tests
// that play sound (speech, media). Stopped when the object goes. Qt's sound clients keep
// one connection per process, so a test program starts one server and keeps it to the end.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kov::test {

class PrivatePulseAudio {
 public:
  static constexpr const char* kSinkName = "kov_null";

  PrivatePulseAudio() = default;
  PrivatePulseAudio(const PrivatePulseAudio&) = delete;
  PrivatePulseAudio& operator=(const PrivatePulseAudio&) = delete;
  ~PrivatePulseAudio() {
    StopRecording();
    if (m_daemon.state() != QProcess::NotRunning) {
      m_daemon.terminate();
      if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(2000);
      }
    }
  }

  // Starts the daemon and waits (at most 10 s) for its socket. False, with the reason in
  // Error(), when the daemon is missing or does not come up.
  bool Start() {
    const QString program = QStandardPaths::findExecutable("pulseaudio");
    if (program.isEmpty()) return Fail("pulseaudio is not installed");
    if (!m_dir.isValid()) return Fail("no temporary folder");
    m_socket = m_dir.filePath("native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_RUNTIME_PATH", m_dir.path());
    env.insert("PULSE_STATE_PATH", m_dir.path());
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    env.insert("HOME", m_dir.path());
    env.remove("PULSE_SERVER");
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // As root the daemon warns that it is meant for a user session, and runs all the same.
    m_daemon.start(program, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                             "--use-pid-file=no", "--system=no", "--log-target=stderr",
                             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_socket,
                             QString("--load=module-null-sink sink_name=") + kSinkName + " rate=22050"});
    if (!m_daemon.waitForStarted(5000)) return Fail("pulseaudio did not start");
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(m_socket)) {
      if (m_daemon.state() == QProcess::NotRunning || clock.elapsed() > 10000)
        return Fail("pulseaudio did not come up: " + m_daemon.readAll().toStdString());
      QThread::msleep(20);
    }
    // Give the sink a moment after the socket: clients that connect at once find it.
    QThread::msleep(100);
    return true;
  }

  // What a client sets PULSE_SERVER to.
  QString Server() const { return "unix:" + m_socket; }
  // Points this process's own sound clients at the daemon.
  void UseInThisProcess() const { qputenv("PULSE_SERVER", Server().toUtf8()); }

  // Records the null sink's monitor (16-bit mono at 22,050 Hz) until StopRecording.
  bool StartRecording() {
    const QString parec = QStandardPaths::findExecutable("parec");
    if (parec.isEmpty()) return Fail("parec is not installed");
    StopRecording();
    m_recorded.clear();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", Server());
    m_recorder.setProcessEnvironment(env);
    // With an open, empty pipe on its input parec stops delivering after its first block.
    m_recorder.setStandardInputFile(QProcess::nullDevice());
    m_recorder.start(parec, {"--raw", "--format=s16le", "--rate=22050", "--channels=1", "--latency-msec=50",
                             QString("--device=") + kSinkName + ".monitor"});
    if (!m_recorder.waitForStarted(5000)) return Fail("parec did not start");
    // The monitor streams (silence while nothing plays) once parec is connected: sound
    // played before then would never be recorded.
    return m_recorder.waitForReadyRead(10000) || Fail("parec recorded nothing");
  }
  // The samples recorded so far.
  std::vector<int16_t> Samples() {
    m_recorded += m_recorder.readAllStandardOutput();
    std::vector<int16_t> samples(static_cast<size_t>(m_recorded.size()) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), m_recorded.constData(), samples.size() * 2);
    return samples;
  }
  void StopRecording() {
    if (m_recorder.state() == QProcess::NotRunning) return;
    m_recorded += m_recorder.readAllStandardOutput();
    m_recorder.kill();
    m_recorder.waitForFinished(2000);
  }

  const std::string& Error() const { return m_error; }

 private:
  bool Fail(std::string why) {
    m_error = std::move(why);
    return false;
  }

  QTemporaryDir m_dir;
  QString m_socket;
  QProcess m_daemon;
  QProcess m_recorder;
  QByteArray m_recorded;
  std::string m_error;
};

// The largest sample's size: 0 for silence.
inline int Loudest(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

}  // namespace kov::test
