/*
 * Writes byte data as files of one folder and counts, in m_holds, how many writes stand behind
 * each name. Both Write overloads end in the same descriptor loop, and once the open has succeeded
 * the name gains a hold whatever happens next. Release undoes one such hold, and the destructor
 * unlinks the names that still have any. RemoveUnheld leaves held names alone.
 */
#include "player/document/extracted_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/regular_file.h"

namespace kov {

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  // Unsigned, so the bytes of UTF-8 letters (0x80 and up) are not negative and do not fall under
  // the 0x20 test.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

ExtractedFiles::ExtractedFiles(std::string folder) : m_folder(std::move(folder)) {}

ExtractedFiles::~ExtractedFiles() {
  for (const auto& [name, holds] : m_holds) unlink(PathOf(name).c_str());
}

std::string ExtractedFiles::PathOf(std::string_view fileName) const {
  std::string path = m_folder;
  path += '/';
  path += fileName;
  return path;
}

ExtractedFiles::WriteResult ExtractedFiles::Write(std::string_view fileName, std::span<const uint8_t> data) {
  return Write(fileName, [&](const Sink& sink) { return sink(data); });
}

ExtractedFiles::WriteResult ExtractedFiles::Write(std::string_view fileName,
                                                  const std::function<bool(const Sink& sink)>& fill) {
  if (m_folder.empty() || !IsSafeFileName(fileName)) return WriteResult::NotCreated;
  const std::string path = PathOf(fileName);
  // A named pipe of that name would block the open until a reader came.
  const int fd = OpenRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (fd < 0) return WriteResult::NotCreated;
  // An older file of ours may carry a wider mode; O_CREAT's mode applies only to new files.
  bool ok = fchmod(fd, 0600) == 0;
  const auto sink = [&](std::span<const uint8_t> piece) {
    size_t done = 0;
    // One write may take only part: of 10 bytes with 4 taken, the next call starts at byte 4.
    // After a failure `ok` stays false, so later pieces write nothing and return false at once.
    while (ok && done < piece.size()) {
      const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok = false;
      else
        done += static_cast<size_t>(n);
    }
    return ok;
  };
  if (ok && !fill(sink)) ok = false;
  // Closing can report a write error that was held back until then.
  if (close(fd) != 0) ok = false;
  ++m_holds[std::string(fileName)];
  return ok ? WriteResult::Written : WriteResult::WriteFailed;
}

void ExtractedFiles::Release(std::string_view fileName) {
  auto it = m_holds.find(fileName);
  if (it == m_holds.end()) return;
  if (--it->second > 0) return;
  // The path is built from the map's own key, so the unlink comes before the erase.
  unlink(PathOf(it->first).c_str());
  m_holds.erase(it);
}

void ExtractedFiles::RemoveUnheld(std::string_view fileName) {
  if (m_folder.empty() || !IsSafeFileName(fileName) || m_holds.contains(fileName)) return;
  unlink(PathOf(fileName).c_str());
}

int ExtractedFiles::Holds(std::string_view fileName) const {
  auto it = m_holds.find(fileName);
  return it == m_holds.end() ? 0 : it->second;
}

}  // namespace kov
