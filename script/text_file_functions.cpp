#include "script/text_file_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kov {

namespace {

constexpr size_t kBlockSize = 4096;

class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  // Closes now and says whether the close succeeded (a late write error shows here).
  bool Close() {
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// Opened without blocking, so that a FIFO without a writer cannot stop the player, and
// kept only when it is a regular file.
Fd OpenRegularForReading(const std::string& path, struct stat* info = nullptr) {
  if (path.empty()) return Fd();
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return Fd();
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fd();
  if (info) *info = st;
  return fd;
}

// Reads the next block; 0 at the end or on a read error.
size_t ReadBlock(int fd, std::array<char, kBlockSize>& block) {
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Walks the file's bytes and calls `onBreak(offset of the CR)` for every CR LF pair,
// blocks boundaries included. Returns the number of bytes read.
template <typename OnBreak>
int64_t ScanLineBreaks(int fd, OnBreak onBreak) {
  std::array<char, kBlockSize> block;
  int64_t offset = 0;
  bool lastWasCr = false;
  for (;;) {
    const size_t n = ReadBlock(fd, block);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      const char c = block[i];
      if (c == '\n' && lastWasCr) {
        if (!onBreak(offset + static_cast<int64_t>(i) - 1)) return -1;
      }
      lastWasCr = c == '\r';
    }
    offset += static_cast<int64_t>(n);
  }
  return offset;
}

struct LineSpan {
  bool found = false;
  int64_t start = 0;  // first byte of the line
  int64_t end = 0;    // its CR, or the end of the file for a last line without a break
};

// A line number that is not a whole number from 1 up, or lies past the last line, is not
// found; nor is the empty line after a final break.
LineSpan FindLine(int fd, double line) {
  LineSpan span;
  if (!(line >= 1) || line >= 9.2e18 || std::trunc(line) != line) return span;
  const auto wanted = static_cast<int64_t>(line);
  int64_t number = 1;
  int64_t lineStart = 0;
  const int64_t size = ScanLineBreaks(fd, [&](int64_t cr) {
    if (number == wanted) {
      span = {true, lineStart, cr};
      return false;  // found: nothing more to read
    }
    ++number;
    lineStart = cr + 2;
    return true;
  });
  if (span.found || size < 0) return span;
  if (number == wanted && (lineStart < size || size == 0)) span = {true, lineStart, size};
  return span;
}

// Copies bytes [from, to) of the file (to -1: its end) into `out`.
bool CopyRange(int in, int out, int64_t from, int64_t to) {
  if (::lseek(in, from, SEEK_SET) != from) return false;
  std::array<char, kBlockSize> block;
  int64_t left = to < 0 ? INT64_MAX : to - from;
  while (left > 0) {
    const size_t n = ReadBlock(in, block);
    if (n == 0) break;
    const size_t take = static_cast<int64_t>(n) < left ? n : static_cast<size_t>(left);
    if (!WriteAll(out, std::string_view(block.data(), take))) return false;
    left -= static_cast<int64_t>(take);
  }
  return true;
}

// The file that a rename must replace: the target of a symbolic link, so that a linked
// data file stays linked.
std::string RenameTarget(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target(real);
  std::free(real);
  return target;
}

}  // namespace

int64_t CountTextFileLines(const std::string& path) {
  Fd fd = OpenRegularForReading(path);
  if (!fd.Valid()) return 0;
  int64_t lines = 1;
  ScanLineBreaks(fd.Get(), [&](int64_t) {
    ++lines;
    return true;
  });
  return lines;
}

TextFileStatus WriteTextFile(const std::string& path, std::string_view text, bool append, bool newline) {
  if (path.empty()) return TextFileStatus::Failed;
  // Not truncated at open: only a file that proves regular is emptied.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd.Valid()) return TextFileStatus::CannotCreate;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return TextFileStatus::CannotCreate;
  if (append) {
    if (::lseek(fd.Get(), 0, SEEK_END) < 0) return TextFileStatus::Failed;
    if (newline && st.st_size > 0 && !WriteAll(fd.Get(), "\r\n")) return TextFileStatus::Failed;
  } else if (::ftruncate(fd.Get(), 0) != 0) {
    return TextFileStatus::Failed;
  }
  if (!WriteAll(fd.Get(), text)) return TextFileStatus::Failed;
  return fd.Close() ? TextFileStatus::Done : TextFileStatus::Failed;
}

TextFileStatus InsertTextFileLine(const std::string& path, std::string_view text, double line, bool replace) {
  struct stat st {};
  Fd in = OpenRegularForReading(path, &st);
  // The rename would replace a file that this user may not write to.
  if (!in.Valid() || ::access(path.c_str(), W_OK) != 0) return TextFileStatus::Failed;
  const LineSpan span = FindLine(in.Get(), line);

  const std::string target = RenameTarget(path);
  std::string temporary = target + std::string(kTemporarySuffix) + "XXXXXX";
  Fd out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!out.Valid()) return TextFileStatus::CannotCreateTemporaryFile;

  bool ok = ::fchmod(out.Get(), st.st_mode & 0777) == 0;
  if (ok && !span.found) {
    ok = CopyRange(in.Get(), out.Get(), 0, -1);
  } else if (ok) {
    ok = CopyRange(in.Get(), out.Get(), 0, span.start) && WriteAll(out.Get(), text) &&
         (replace || WriteAll(out.Get(), "\r\n")) &&
         CopyRange(in.Get(), out.Get(), replace ? span.end : span.start, -1);
  }
  ok = out.Close() && ok;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return TextFileStatus::Failed;
  }
  return TextFileStatus::Done;
}

std::string ReadTextFileLines(const std::string& path, int first, int count) {
  int64_t from = first;
  int64_t last = 0;
  if (count == -1) {
    if (from < 1) from = 1;
    last = INT64_MAX;
  } else {
    last = from + static_cast<int64_t>(count) - 1;
  }
  if (from < 1 || count == 0 || last < from) return {};
  Fd fd = OpenRegularForReading(path);
  if (!fd.Valid()) return {};

  std::string result;
  int64_t number = 1;
  bool pendingCr = false;
  // A byte of line `number`, in or out of the range; false ends the read.
  auto take = [&](char c) {
    if (number < from) return true;
    if (c == '\0' || result.size() >= kTextFileReadLimit) return false;
    result += c;
    return true;
  };
  std::array<char, kBlockSize> block;
  for (;;) {
    const size_t n = ReadBlock(fd.Get(), block);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      const char c = block[i];
      if (pendingCr) {
        pendingCr = false;
        if (c == '\n') {
          if (number == last) return result;
          if (number >= from && !(take('\r') && take('\n'))) return result;
          ++number;
          continue;
        }
        if (!take('\r')) return result;
      }
      if (c == '\r') {
        pendingCr = true;
      } else if (!take(c)) {
        return result;
      }
    }
  }
  if (pendingCr) take('\r');
  return result;
}

}  // namespace kov
