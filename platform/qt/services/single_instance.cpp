#include "platform/qt/services/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <map>

namespace kov {

namespace {

constexpr std::string_view kMagic = "KOVRANdelMsgActivate";
constexpr char kAck = 'A';
// A connection that does not deliver a whole message in this time is dropped.
constexpr int kReceiveTimeoutMs = 5000;
constexpr int kRetryStepMs = 100;
// After the process ran out of descriptors, accepting waits this long before it tries again.
constexpr int kAcceptPauseMs = 100;
constexpr size_t kReadChunkBytes = 64 * 1024;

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

// The socket's address; false when the path does not fit in it.
bool SocketAddress(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  return true;
}

// Whether the process at the other end of `fd` runs as this process's user.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == geteuid();
}

// Waits up to `deadline` on the clock for `events` on `fd`; false on a timeout or an error.
bool WaitFor(int fd, short events, const QElapsedTimer& clock, qint64 deadline) {
  for (;;) {
    const qint64 left = deadline - clock.elapsed();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    return (p.revents & events) != 0 || (p.revents & (POLLHUP | POLLERR)) != 0;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }
  void Reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd;
};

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

ActivationReader::Status ActivationReader::Take(const char* data, size_t size) {
  if (size == 0 || m_status == Status::Refused) return m_status;
  if (m_status == Status::Complete) {
    m_status = Status::Refused;
    return m_status;
  }
  // The length comes first; the body is taken only once the length is known to be allowed.
  while (size > 0 && m_frame.size() < 4) {
    m_frame.push_back(*data++);
    --size;
  }
  if (m_frame.size() < 4) return m_status;
  const uint32_t length = GetU32(m_frame.data());
  if (length > kMaxActivationMessageBytes) {
    m_status = Status::Refused;
    m_frame.clear();
    return m_status;
  }
  const size_t wanted = length + size_t{4} - m_frame.size();
  if (size > wanted) {
    m_status = Status::Refused;
    m_frame.clear();
    return m_status;
  }
  m_frame.insert(m_frame.end(), data, data + size);
  if (m_frame.size() < length + size_t{4}) return m_status;
  m_status = DecodeActivationMessage(m_frame, m_message) ? Status::Complete : Status::Refused;
  m_frame.clear();
  m_frame.shrink_to_fit();
  return m_status;
}

// The listening socket and its connections, all driven by the event loop of the thread
// that listens. Every descriptor is non-blocking, so no peer can hold that loop.
struct SingleInstance::Listener {
  struct Connection {
    explicit Connection(int fd) : socket(fd) {}
    Descriptor socket;
    ActivationReader reader;
    QObject* owner = nullptr;  // the notifier and the time-out live under it
  };

  ~Listener() {
    delete context;  // the notifiers first, then their descriptors
    connections.clear();
    socket.Reset();
    // Only the file this listener made goes: a later instance may have replaced it.
    struct stat now {};
    if (!path.isEmpty() && lstat(path.constData(), &now) == 0 && now.st_dev == made.st_dev &&
        now.st_ino == made.st_ino) {
      ::unlink(path.constData());
    }
  }

  bool Open(const QString& socketPath) {
    sockaddr_un address{};
    if (!SocketAddress(socketPath, address)) return false;
    socket.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return false;
    // The file takes the socket's mode when it is bound, so it is never open to others,
    // not even for a moment.
    if (fchmod(socket.get(), S_IRUSR | S_IWUSR) != 0) return false;
    // We hold the lock, so a socket file left behind belongs to an instance that is gone.
    ::unlink(address.sun_path);
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    const QByteArray bound(address.sun_path);
    if (lstat(bound.constData(), &made) != 0) return false;
    path = bound;
    if ((made.st_mode & (S_IRWXG | S_IRWXO)) != 0 && chmod(bound.constData(), S_IRUSR | S_IWUSR) != 0)
      return false;
    if (::listen(socket.get(), SOMAXCONN) != 0) return false;
    context = new QObject;
    accepting = new QSocketNotifier(socket.get(), QSocketNotifier::Read, context);
    QObject::connect(accepting, &QSocketNotifier::activated, context, [this] { Accept(); });
    return true;
  }

  void Accept() {
    for (;;) {
      const int fd = accept4(socket.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Out of descriptors or memory: the connection waits in the backlog, and the
        // notifier would fire again at once, so accepting pauses for a moment.
        accepting->setEnabled(false);
        QTimer::singleShot(kAcceptPauseMs, context, [this] { accepting->setEnabled(true); });
        return;
      }
      if (!PeerIsThisUser(fd)) {
        ::close(fd);
        continue;
      }
      // Connections go by number, not address: a time-out may fire after its connection
      // was closed and another took its place.
      const uint64_t id = ++lastId;
      Connection& c = *connections.emplace(id, std::make_unique<Connection>(fd)).first->second;
      c.owner = new QObject(context);
      auto* readable = new QSocketNotifier(fd, QSocketNotifier::Read, c.owner);
      QObject::connect(readable, &QSocketNotifier::activated, c.owner, [this, id] { Read(id); });
      QTimer::singleShot(kReceiveTimeoutMs, c.owner, [this, id] { Drop(id); });
    }
  }

  void Read(uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    Connection* c = it->second.get();
    char chunk[kReadChunkBytes];
    for (;;) {
      const ssize_t n = ::read(c->socket.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      // Closed (or failed) before a whole message came: nothing is handed on.
      if (n <= 0) return Drop(id);
      const ActivationReader::Status status = c->reader.Take(chunk, static_cast<size_t>(n));
      if (status == ActivationReader::Status::Refused) return Drop(id);
      if (status == ActivationReader::Status::Complete) return Answer(id, *c);
    }
  }

  void Answer(uint64_t id, Connection& c) {
    // A fresh connection's send buffer is empty, so the one byte always fits; the sender
    // may be gone already, which must not raise SIGPIPE here.
    ssize_t n;
    do {
      n = ::send(c.socket.get(), &kAck, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    ActivationMessage message = std::move(c.reader.Message());
    Drop(id);
    // The handler may run scripts and open projects; it runs after this returns so that
    // the sender is answered first.
    QTimer::singleShot(0, context, [this, message = std::move(message)]() mutable {
      if (onMessage) onMessage(std::move(message));
    });
  }

  // Closes a connection. Its notifier may be the one calling: its owner goes later.
  void Drop(uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    std::unique_ptr<Connection> connection = std::move(it->second);
    connections.erase(it);
    for (QSocketNotifier* n : connection->owner->findChildren<QSocketNotifier*>()) n->setEnabled(false);
    connection->owner->deleteLater();
    connection->socket.Reset();
  }

  Descriptor socket;
  QByteArray path;
  struct stat made {};
  QObject* context = nullptr;
  QSocketNotifier* accepting = nullptr;
  std::map<uint64_t, std::unique_ptr<Connection>> connections;
  uint64_t lastId = 0;
  std::function<void(ActivationMessage)> onMessage;
};

SingleInstance::SingleInstance(std::string guid, QString runtimeFolder)
    : m_guid(std::move(guid)),
      m_folder(runtimeFolder.isEmpty() ? DefaultRuntimeFolder() : std::move(runtimeFolder)) {}

SingleInstance::~SingleInstance() = default;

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
  if (!m_listener) {
    auto listener = std::make_unique<Listener>();
    if (!listener->Open(SocketPath())) return false;
    m_listener = std::move(listener);
  }
  m_listener->onMessage = std::move(onMessage);
  return true;
}

namespace {

enum class Attempt { Sent, Refused, NoListener };

// One connection to the listener: the frame out, the acknowledgement back.
Attempt SendOnce(const sockaddr_un& address, const std::vector<char>& frame) {
  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return Attempt::Refused;
  QElapsedTimer clock;
  clock.start();
  int r;
  do {
    r = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // No socket yet, no one listening on it, or its backlog is full: all pass in time.
    if (errno != EINPROGRESS) return Attempt::NoListener;
    int error = 0;
    socklen_t size = sizeof error;
    if (!WaitFor(socket.get(), POLLOUT, clock, kRetryStepMs) ||
        getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      return Attempt::NoListener;
    }
  }
  // A socket at this path made by another user is not the running instance: it is told
  // nothing.
  if (!PeerIsThisUser(socket.get())) return Attempt::Refused;

  clock.restart();
  size_t done = 0;
  while (done < frame.size()) {
    const ssize_t n = ::send(socket.get(), frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(socket.get(), POLLOUT, clock, kActivationAckTimeoutMs)) return Attempt::Refused;
    } else {
      return Attempt::Refused;
    }
  }
  clock.restart();
  for (;;) {
    char answer = 0;
    const ssize_t n = ::recv(socket.get(), &answer, 1, 0);
    if (n == 1) return answer == kAck ? Attempt::Sent : Attempt::Refused;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(socket.get(), POLLIN, clock, kActivationAckTimeoutMs)) return Attempt::Refused;
      continue;
    }
    return Attempt::Refused;
  }
}

}  // namespace

bool SingleInstance::Send(const ActivationMessage& message, int patienceMs) {
  sockaddr_un address{};
  if (!SocketAddress(SocketPath(), address)) return false;
  const std::vector<char> frame = EncodeActivationMessage(message);
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const Attempt attempt = SendOnce(address, frame);
    if (attempt != Attempt::NoListener) return attempt == Attempt::Sent;
    if (clock.elapsed() >= patienceMs) return false;
    QThread::msleep(kRetryStepMs);
  }
}

}  // namespace kov
