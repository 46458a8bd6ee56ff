// The hand-off socket against peers that misbehave: half messages, lies about the length,
// silence, many at once, signals, leftovers at the path and paths too long for a socket.
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/qt/services/single_instance.h"

namespace kov {
namespace {

// Shared by every instance in these tests; the folder is what keeps one test's lock and socket
// apart from another's.
constexpr const char* kGuid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

// The length prefix of a frame, lowest byte first: 20 becomes 14 00 00 00 in hex.
std::vector<char> LengthOnly(uint32_t length) {
  std::vector<char> bytes(4);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return bytes;
}

// A message whose frame announces exactly `payload` bytes.
ActivationMessage MessageOfPayload(uint32_t payload) {
  // Measures a message with one empty word, less the 4 length bytes, and then fills that word up.
  // If the fixed part were 30 bytes, a payload of 100 would need 70 letters. The payload must not
  // be smaller than the fixed part, or the unsigned subtraction wraps round.
  const size_t fixed = EncodeActivationMessage({"kovplayer", {""}, ""}).size() - 4;
  return {"kovplayer", {std::string(payload - fixed, 'w')}, ""};
}

// Feeds each byte sequence to a fresh reader in several piece sizes and expects the same final
// status each time. Bytes keep coming after the status is settled, so a refusal has to last, and a
// complete frame has to turn into a refusal when one more byte follows.
TEST(ActivationReader, TakesAFrameInAnyPiecesAndRefusesWhatIsNoFrame) {
  const std::vector<char> frame = EncodeActivationMessage({"kovplayer", {"/p/a.kov", "b"}, "/home"});
  std::vector<char> extra = frame;
  extra.push_back('x');
  std::vector<char> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  std::vector<char> broken = frame;
  broken[8] ^= 1;  // inside the magic
  // Only the announced length is wrong here; the bytes after it are far fewer than announced, so
  // the reader has to refuse without waiting for the rest.
  std::vector<char> oversized = LengthOnly(kMaxActivationMessageBytes + 1);
  oversized.resize(64, 'x');
  const std::vector<char> largest = EncodeActivationMessage(MessageOfPayload(kMaxActivationMessageBytes));
  // The limit counts the payload alone; the 4 length bytes come on top.
  ASSERT_EQ(largest.size(), kMaxActivationMessageBytes + size_t{4});
  using S = ActivationReader::Status;
  struct Case {
    const char* name;
    std::vector<char> bytes;
    S status;
  } cases[] = {
      {"a frame", frame, S::Complete},
      {"the largest frame", largest, S::Complete},
      {"a frame with one byte more", extra, S::Refused},
      {"two frames", twice, S::Refused},
      {"a broken magic", broken, S::Refused},
      {"a length over the limit", oversized, S::Refused},
      {"the length alone", LengthOnly(20), S::NeedMore},
      {"half a frame", std::vector<char>(frame.begin(), frame.begin() + frame.size() / 2), S::NeedMore},
  };
  for (const Case& c : cases) {
    // Whole, one byte at a time, and in pieces that straddle the length.
    for (size_t piece : {c.bytes.size(), size_t{1}, size_t{3}, size_t{7}}) {
      ActivationReader reader;
      for (size_t at = 0; at < c.bytes.size(); at += piece) {
        reader.Take(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
      }
      EXPECT_EQ(reader.status(), c.status) << c.name << ", pieces of " << piece;
      // The content is compared only for the small frame, whose words are known here; the largest
      // one is checked by status.
      if (c.status == S::Complete && c.bytes == frame) {
        EXPECT_EQ(reader.Message().words, (std::vector<std::string>{"/p/a.kov", "b"}));
        EXPECT_EQ(reader.Message().workingFolder, "/home");
      }
    }
  }
}

// A peer that speaks the socket by hand.
class RawPeer {
 public:
  explicit RawPeer(const QString& path) {
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The path must be shorter than sun_path. The address starts zeroed, so the closing zero is
    // already there.
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawPeer() { Close(); }
  void Write(const std::vector<char>& bytes) const {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the whole test program.
    EXPECT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // May be called more than once: the descriptor is set to -1, so the destructor does nothing
  // after an explicit close.
  void Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
  // Without waiting: -1 while nothing came, 0 once the other end closed, else the byte.
  int Poll() const {
    pollfd p{m_fd, POLLIN, 0};
    // A closed connection also counts as readable; recv then returns 0, and that tells a close
    // from silence.
    if (poll(&p, 1, 0) <= 0) return -1;
    char c = 0;
    const ssize_t n = recv(m_fd, &c, 1, MSG_DONTWAIT);
    return n == 1 ? static_cast<unsigned char>(c) : 0;
  }
  bool connected = false;

 private:
  int m_fd = -1;
};

// The first instance lives on the test's thread and works only while that thread runs the event
// loop. Send waits for an answer, so it has to be called from another thread, or the two would
// wait for each other. Received messages are stored from the loop, on the test's thread, so the
// vector needs no lock.
class HandOffSocket : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  // The first instance, listening in `folder`.
  bool StartFirst(const QString& folder) {
    m_first = std::make_unique<SingleInstance>(kGuid, folder);
    // The lock comes before the socket: an instance that does not get the lock must not listen.
    if (m_first->CreateLock() != SingleInstance::LockResult::Created) return false;
    return m_first->Listen([this](ActivationMessage m) { m_received.push_back(std::move(m)); });
  }

  // Runs the event loop until `done` holds, with a generous guard.
  // `done` is asked once more only while it has not held.
  bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      if (done()) return true;
      if (clock.elapsed() > 20000) return false;
      // Returns as soon as no event is pending, so `done` is asked again even when its answer
      // changes in another thread without any event here.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  // Sends `message` from a thread of its own while the first instance's loop runs.
  bool SendAlongside(const ActivationMessage& message, const QString& folder) {
    // -1 while the sender is still at work, then 0 for a failure or 1 for success.
    std::atomic<int> sent{-1};
    std::thread sender([&] { sent = SingleInstance(kGuid, folder).Send(message) ? 1 : 0; });
    PumpUntil([&] { return sent >= 0; });
    sender.join();
    // The handler runs from the loop just after the answer.
    QCoreApplication::processEvents();
    return sent == 1;
  }

  // Declared before the instance and so destroyed after it: the folder is still there when the
  // instance cleans up.
  QTemporaryDir m_dir;
  std::unique_ptr<SingleInstance> m_first;
  std::vector<ActivationMessage> m_received;
};

// Only the owner may read or write the socket, and destroying the instance removes it from the
// folder. lstat looks at the entry itself, so a link would not pass as a socket.
TEST_F(HandOffSocket, TheSocketIsTheUsersAloneAndGoesWithTheInstance) {
  ASSERT_TRUE(StartFirst(m_dir.path()));
  const QByteArray path = QFile::encodeName(m_first->SocketPath());
  struct stat st {};
  ASSERT_EQ(lstat(path.constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
  m_first.reset();
  EXPECT_NE(lstat(path.constData(), &st), 0);
}

TEST_F(HandOffSocket, WhatAnInstanceThatIsGoneLeftAtThePathIsReplaced) {
  struct Case {
    const char* name;
    std::function<void(const QByteArray&)> leave;
  } cases[] = {
      {"a socket no one listens on",
       [](const QByteArray& path) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         // Closing the descriptor does not remove the name that bind created, so a dead socket
         // stays at the path.
         close(fd);
       }},
      {"a plain file",
       [](const QByteArray& path) {
         QFile file(QFile::decodeName(path));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // This instance is made only to learn the path; it takes no lock and does not listen.
    c.leave(QFile::encodeName(SingleInstance(kGuid, dir.path()).SocketPath()));
    ASSERT_TRUE(StartFirst(dir.path()));
    m_received.clear();
    EXPECT_TRUE(SendAlongside({"kovplayer", {"after"}, "/"}, dir.path()));
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].words, std::vector<std::string>{"after"});
    // Ends the instance before its folder, which is local to this round, is removed.
    m_first.reset();
  }
}

TEST_F(HandOffSocket, AHalfMessageThenCloseHandsOnNothing) {
  ASSERT_TRUE(StartFirst(m_dir.path()));
  const std::vector<char> frame = EncodeActivationMessage({"kovplayer", {"half"}, "/"});
  // The cuts fall inside the length, right after it, and one byte before the end of the message.
  for (size_t cut : {size_t{2}, size_t{4}, frame.size() - 1}) {
    RawPeer peer(m_first->SocketPath());
    ASSERT_TRUE(peer.connected);
    peer.Write(std::vector<char>(frame.begin(), frame.begin() + static_cast<ptrdiff_t>(cut)));
    // Lets the listener see the connection and the partial bytes before the close follows.
    QCoreApplication::processEvents();
    peer.Close();
  }
  // The listener went on: a whole message after them is the only one taken.
  EXPECT_TRUE(SendAlongside({"kovplayer", {"whole"}, "/"}, m_dir.path()));
  ASSERT_EQ(m_received.size(), 1u);
  EXPECT_EQ(m_received[0].words, std::vector<std::string>{"whole"});
}

TEST_F(HandOffSocket, ALengthOverTheLimitIsClosedUnreadAndUnanswered) {
  ASSERT_TRUE(StartFirst(m_dir.path()));
  RawPeer peer(m_first->SocketPath());
  ASSERT_TRUE(peer.connected);
  // Sends the length and no payload, so the close that follows can only be a reaction to the
  // announced number.
  peer.Write(LengthOnly(kMaxActivationMessageBytes + 1));
  int answer = -1;
  EXPECT_TRUE(PumpUntil([&] { return (answer = peer.Poll()) >= 0; }));
  EXPECT_EQ(answer, 0);  // closed, no acknowledgement

  // Through Send the same: refused, and nothing handed on.
  EXPECT_FALSE(SendAlongside(MessageOfPayload(kMaxActivationMessageBytes + 1), m_dir.path()));
  EXPECT_TRUE(m_received.empty());
}

TEST_F(HandOffSocket, SilentAndSlowPeersHoldUpNoOtherSender) {
  ASSERT_TRUE(StartFirst(m_dir.path()));
  RawPeer silent(m_first->SocketPath());
  ASSERT_TRUE(silent.connected);
  RawPeer slow(m_first->SocketPath());
  ASSERT_TRUE(slow.connected);
  const std::vector<char> frame = EncodeActivationMessage({"kovplayer", {"slow"}, "/"});
  // Nine bytes are the whole length and the start of the payload, so the listener has to keep this
  // connection's state while it serves others.
  slow.Write(std::vector<char>(frame.begin(), frame.begin() + 9));
  QCoreApplication::processEvents();

  // Several senders at once, while the two above are still connected.
  constexpr int kSenders = 8;
  std::atomic<int> sent{0};
  std::atomic<int> done{0};
  std::vector<std::thread> senders;
  for (int i = 0; i < kSenders; ++i) {
    // The number is captured by value, since the loop changes it while the threads run.
    senders.emplace_back([&, i] {
      if (SingleInstance(kGuid, m_dir.path()).Send({"kovplayer", {std::to_string(i)}, "/"})) ++sent;
      // Counted after success and failure alike, so that a failed send shows up in `sent` and does
      // not keep the loop pumping until its guard.
      ++done;
    });
  }
  EXPECT_TRUE(PumpUntil([&] { return done == kSenders; }));
  for (std::thread& t : senders) t.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(sent, kSenders);
  std::vector<std::string> words;
  for (const ActivationMessage& m : m_received) words.push_back(m.words.at(0));
  // Concurrent senders arrive in no fixed order, so the words are sorted before they are compared.
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));

  // The slow one finishes its message and is answered too.
  slow.Write(std::vector<char>(frame.begin() + 9, frame.end()));
  int answer = -1;
  EXPECT_TRUE(PumpUntil([&] { return (answer = slow.Poll()) >= 0; }));
  // 'A' is the acknowledgement; 0 would mean that the connection was closed without one.
  EXPECT_EQ(answer, 'A');
  EXPECT_TRUE(PumpUntil([&] { return m_received.size() == kSenders + 1u; }));

  // The silent one is dropped after a while, unanswered.
  answer = -1;
  // The listener's own time limit has to run out within the 20 seconds of PumpUntil for this to
  // hold.
  EXPECT_TRUE(PumpUntil([&] { return (answer = silent.Poll()) >= 0; }));
  EXPECT_EQ(answer, 0);
}

// An empty handler is not the same as SIG_IGN: an ignored signal interrupts nothing, while a
// handled one makes blocking calls return early.
void Ignore(int) {}

TEST_F(HandOffSocket, TheLargestMessageCrossesWhileSignalsInterruptTheSender) {
  ASSERT_TRUE(StartFirst(m_dir.path()));
  // Without SA_RESTART every wait and write of the sender may end early with EINTR. The
  // signals go to the sender alone: this thread blocks them.
  struct sigaction quiet {};
  quiet.sa_handler = Ignore;
  struct sigaction before {};
  sigaction(SIGALRM, &quiet, &before);
  sigset_t alarms;
  sigemptyset(&alarms);
  sigaddset(&alarms, SIGALRM);
  sigset_t mask;
  // Blocked before the sender starts. A new thread inherits the mask, so the sender has to unblock
  // the signal itself.
  pthread_sigmask(SIG_BLOCK, &alarms, &mask);
  const ActivationMessage largest = MessageOfPayload(kMaxActivationMessageBytes);
  std::atomic<int> sent{-1};
  std::thread sender([&] {
    pthread_sigmask(SIG_UNBLOCK, &alarms, nullptr);
    // Fires every 200 microseconds, often enough to hit many of the sender's waits and writes.
    itimerval often{{0, 200}, {0, 200}};
    setitimer(ITIMER_REAL, &often, nullptr);
    const bool ok = SingleInstance(kGuid, m_dir.path()).Send(largest);
    itimerval off{};
    // The timer is off before the result is published, so no new alarms are raised once the main
    // thread goes on.
    setitimer(ITIMER_REAL, &off, nullptr);
    sent = ok ? 1 : 0;
  });
  PumpUntil([&] { return sent >= 0; });
  sender.join();
  // The mask is restored while the empty handler is still installed. An alarm left pending is then
  // delivered to it; in the other order it would meet the earlier action, which by default ends
  // the process.
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(sent, 1);
  ASSERT_EQ(m_received.size(), 1u);
  EXPECT_EQ(m_received[0].words, largest.words);
}

// Builds folders that make the socket path exactly 107, 108 and 200 characters long. Only the
// first fits; for the others Listen and Send must return failure, while the lock works for all
// three.
TEST_F(HandOffSocket, APathTooLongForASocketFailsCleanly) {
  // A socket's address holds 107 bytes and the closing zero.
  const QString name = SingleInstance(kGuid, "/").SocketPath().mid(1);
  for (int length : {107, 108, 200}) {
    SCOPED_TRACE(length);
    // The path is folder, slash and name, and the folder is base, slash and filler. With a name of
    // 40 and a base of 30, a length of 108 needs a folder of 67 and so 36 filler letters.
    const int folderLength = length - static_cast<int>(name.size()) - 1;
    const QString base = m_dir.path() + "/" + QString::number(length);
    const QString folder = base + "/" + QString(folderLength - static_cast<int>(base.size()) - 1, 'f');
    ASSERT_TRUE(QDir().mkpath(folder));
    SingleInstance first(kGuid, folder);
    ASSERT_EQ(first.SocketPath().size(), length);
    // The lock does not depend on the socket.
    ASSERT_EQ(first.CreateLock(), SingleInstance::LockResult::Created);
    SingleInstance second(kGuid, folder);
    // The second instance finds the lock taken even where the path is too long, so it still knows
    // that it is not the first.
    EXPECT_EQ(second.CreateLock(), SingleInstance::LockResult::Existed);
    const bool fits = length < 108;
    std::vector<ActivationMessage> received;
    EXPECT_EQ(first.Listen([&](ActivationMessage m) { received.push_back(std::move(m)); }), fits);
    std::atomic<int> sent{-1};
    std::thread sender([&] { sent = second.Send({"kovplayer", {"long"}, "/"}, 60000) ? 1 : 0; });
    EXPECT_TRUE(PumpUntil([&] { return sent >= 0; }));
    sender.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(sent == 1, fits);
    EXPECT_EQ(received.size(), fits ? 1u : 0u);
  }
}

}  // namespace
}  // namespace kov
