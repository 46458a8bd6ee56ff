// The single-instance protocol of a stand-alone player, in place of a named mutex and a
// broadcast window message: a lock file named from the trailer's GUID in the user's
// runtime folder stands for the mutex, and a local socket beside it carries the hand-off
// from a second start to the running instance: the sender's program file name, its
// argument words and its working folder. The receiver acknowledges the message, so the
// sender knows it was taken before it quits. The socket is the user's alone: its file is
// readable and writable by the owner only, and each end refuses a peer of another user.
//
// Only a well-formed GUID ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}") names a lock: the
// name comes from the project file, and anything else could reach outside the folder.
#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLockFile;

namespace kov {

// What a second start hands to the running instance.
struct ActivationMessage {
  std::string programFileName;  // without its folder
  std::vector<std::string> words;
  std::string workingFolder;
};

// The largest message a receiver accepts, in bytes; longer ones are dropped unread.
inline constexpr uint32_t kMaxActivationMessageBytes = 1 << 20;
// How long a sender waits for the acknowledgement.
inline constexpr int kActivationAckTimeoutMs = 3000;

bool IsValidInstanceGuid(std::string_view name);

// The message as it crosses the socket, and back; none for bytes that are not one.
std::vector<char> EncodeActivationMessage(const ActivationMessage& message);
bool DecodeActivationMessage(const std::vector<char>& bytes, ActivationMessage& message);

// Gathers one message from the bytes of a connection, in pieces of any size as they
// arrive. A frame that announces more than kMaxActivationMessageBytes is refused from its
// length alone, before its body is read; so is one followed by further bytes.
class ActivationReader {
 public:
  enum class Status { NeedMore, Complete, Refused };
  Status Take(const char* data, size_t size);
  Status status() const { return m_status; }
  // The message once the status is Complete.
  ActivationMessage& Message() { return m_message; }

 private:
  Status m_status = Status::NeedMore;
  std::vector<char> m_frame;
  ActivationMessage m_message;
};

class SingleInstance {
 public:
  enum class LockResult {
    Created,   // this process holds the lock: it is the first instance
    Existed,   // another live process holds it
    NotNamed,  // the name is no GUID, or the lock cannot be made: no single instance
  };

  // `runtimeFolder`: where the lock and the socket live; empty: the user's runtime folder.
  explicit SingleInstance(std::string guid, QString runtimeFolder = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The named mutex: takes the lock, or learns that it is held.
  LockResult CreateLock();
  bool HoldsLock() const;

  // The first instance: accept messages; each complete one is acknowledged, then handed
  // to `onMessage` from the event loop. False when the socket cannot be opened, as when
  // its path is longer than a local socket's address holds. Nothing here ever waits on a
  // peer: one that sends nothing, or half a message, is dropped when it closes or after a
  // few seconds.
  bool Listen(std::function<void(ActivationMessage)> onMessage);

  // The second instance: hands `message` to the instance that holds the lock. While no
  // one listens yet (the first instance is still starting) it retries for up to
  // `patienceMs`. True when the message was acknowledged.
  bool Send(const ActivationMessage& message, int patienceMs = 2000);

  QString LockPath() const;
  QString SocketPath() const;

 private:
  struct Listener;

  std::string m_guid;
  QString m_folder;
  std::unique_ptr<QLockFile> m_lock;
  std::unique_ptr<Listener> m_listener;
};

}  // namespace kov
