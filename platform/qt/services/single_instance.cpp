#include "platform/qt/services/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cstring>

namespace kov {

namespace {

constexpr std::string_view kMagic = "KOVRANdelMsgActivate";
constexpr char kAck = 'A';
// A connection that does not deliver a whole message in this time is dropped.
constexpr int kReceiveTimeoutMs = 5000;
constexpr int kRetryStepMs = 100;

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void PutU32(std::vector<char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

void PutText(std::vector<char>& out, std::string_view text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Reads one text at `pos`; false when the bytes end first.
bool GetText(const std::vector<char>& in, size_t& pos, std::string& text) {
  if (in.size() - pos < 4) return false;
  const uint32_t n = GetU32(in.data() + pos);
  pos += 4;
  if (in.size() - pos < n) return false;
  text.assign(in.data() + pos, n);
  pos += n;
  return true;
}

QString DefaultRuntimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

}  // namespace

bool IsValidInstanceGuid(std::string_view name) {
  if (name.size() != 38 || name.front() != '{' || name.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? name[i] != '-' : !IsHex(name[i])) return false;
  }
  return true;
}

std::vector<char> EncodeActivationMessage(const ActivationMessage& message) {
  std::vector<char> payload(kMagic.begin(), kMagic.end());
  PutText(payload, message.programFileName);
  PutText(payload, message.workingFolder);
  PutU32(payload, static_cast<uint32_t>(message.words.size()));
  for (const std::string& word : message.words) PutText(payload, word);
  std::vector<char> frame;
  PutU32(frame, static_cast<uint32_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

bool DecodeActivationMessage(const std::vector<char>& bytes, ActivationMessage& message) {
  if (bytes.size() < 4 || GetU32(bytes.data()) != bytes.size() - 4) return false;
  if (bytes.size() - 4 < kMagic.size() || std::memcmp(bytes.data() + 4, kMagic.data(), kMagic.size()) != 0) {
    return false;
  }
  size_t pos = 4 + kMagic.size();
  ActivationMessage m;
  if (!GetText(bytes, pos, m.programFileName) || !GetText(bytes, pos, m.workingFolder)) return false;
  if (bytes.size() - pos < 4) return false;
  const uint32_t count = GetU32(bytes.data() + pos);
  pos += 4;
  // Every word takes at least its 4-byte length, so a count the bytes cannot hold is a lie.
  if (count > (bytes.size() - pos) / 4) return false;
  m.words.resize(count);
  for (std::string& word : m.words) {
    if (!GetText(bytes, pos, word)) return false;
  }
  if (pos != bytes.size()) return false;
  message = std::move(m);
  return true;
}

struct SingleInstance::Connection {
  std::vector<char> buffer;
};

SingleInstance::SingleInstance(std::string guid, QString runtimeFolder)
    : m_guid(std::move(guid)),
      m_folder(runtimeFolder.isEmpty() ? DefaultRuntimeFolder() : std::move(runtimeFolder)) {}

SingleInstance::~SingleInstance() {
  if (m_server) m_server->close();
}

QString SingleInstance::LockPath() const {
  return QDir(m_folder).filePath(
      QStringLiteral("kovplayer-%1.lock").arg(QString::fromLatin1(m_guid.c_str())));
}

QString SingleInstance::SocketPath() const {
  return QDir(m_folder).filePath(
      QStringLiteral("kovplayer-%1.sock").arg(QString::fromLatin1(m_guid.c_str())));
}

SingleInstance::LockResult SingleInstance::CreateLock() {
  if (!IsValidInstanceGuid(m_guid)) return LockResult::NotNamed;
  if (!m_lock) {
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(LockPath());
    // Held for the whole run, however long: only a lock whose process is gone is stale.
    m_lock->setStaleLockTime(0);
  }
  if (m_lock->isLocked()) return LockResult::Created;
  if (m_lock->tryLock(0)) return LockResult::Created;
  return m_lock->error() == QLockFile::LockFailedError ? LockResult::Existed : LockResult::NotNamed;
}

bool SingleInstance::HoldsLock() const {
  return m_lock && m_lock->isLocked();
}

bool SingleInstance::Listen(std::function<void(ActivationMessage)> onMessage) {
  if (!HoldsLock()) return false;
  m_onMessage = std::move(onMessage);
  if (!m_server) {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
  }
  if (m_server->isListening()) return true;
  // We hold the lock, so a socket file left behind belongs to an instance that is gone.
  QLocalServer::removeServer(SocketPath());
  if (!m_server->listen(SocketPath())) return false;

  QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
      auto connection = std::make_shared<Connection>();
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { socket->abort(); });
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, connection] {
        const QByteArray chunk = socket->readAll();
        connection->buffer.insert(connection->buffer.end(), chunk.begin(), chunk.end());
        if (connection->buffer.size() < 4) return;
        const uint32_t length = GetU32(connection->buffer.data());
        if (length > kMaxActivationMessageBytes) {
          socket->abort();
          return;
        }
        if (connection->buffer.size() < length + size_t{4}) return;
        ActivationMessage message;
        const bool ok = connection->buffer.size() == length + size_t{4} &&
                        DecodeActivationMessage(connection->buffer, message);
        connection->buffer.clear();
        if (!ok) {
          socket->abort();
          return;
        }
        socket->write(&kAck, 1);
        socket->flush();
        socket->disconnectFromServer();
        // The handler may run scripts and open projects; it runs after this slot returns so
        // that the sender is answered first.
        QTimer::singleShot(0, m_server.get(), [this, message = std::move(message)]() mutable {
          if (m_onMessage) m_onMessage(std::move(message));
        });
      });
    }
  });
  return true;
}

bool SingleInstance::Send(const ActivationMessage& message, int patienceMs) {
  const std::vector<char> frame = EncodeActivationMessage(message);
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (socket.waitForConnected(kRetryStepMs)) {
      socket.write(frame.data(), static_cast<qint64>(frame.size()));
      if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(kActivationAckTimeoutMs)) return false;
      while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kActivationAckTimeoutMs)) return false;
      }
      char answer = 0;
      return socket.read(&answer, 1) == 1 && answer == kAck;
    }
    if (clock.elapsed() >= patienceMs) return false;
    QThread::msleep(kRetryStepMs);
  }
}

}  // namespace kov
