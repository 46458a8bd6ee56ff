/*
 * Turns raw kernel texts into the short strings a script receives. PosixSystemInfoSource fetches
 * the release and the memory listing, and the two Format functions parse whatever text they are
 * given without touching the system. A source that fails returns an empty text, which the parsers
 * turn into zeros, so the result keeps its shape.
 */
#include "script/system_info.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace kov {

namespace {

// Leading decimal digits of `text` from `pos` (moved past them), saturating.
int64_t ReadNumber(std::string_view text, size_t& pos) {
  int64_t value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Once the limit is reached further digits are dropped but still passed over, so `pos` ends at
    // the separator. The last step taken can overshoot 32 bits, which the return clamps.
    if (value < INT32_MAX) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return value > INT32_MAX ? INT32_MAX : value;
}

// The kB value of one "Name:   1234 kB" line, in MiB.
int64_t MemoryField(std::string_view info, std::string_view field) {
  size_t line = 0;
  while (line < info.size()) {
    const size_t end = info.find('\n', line);
    const std::string_view text =
        info.substr(line, end == std::string_view::npos ? std::string_view::npos : end - line);
    // The colon must follow at once, so a longer name that merely begins with `field` does not
    // match.
    if (text.starts_with(field) && text.size() > field.size() && text[field.size()] == ':') {
      size_t pos = field.size() + 1;
      while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
      int64_t kib = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (kib < INT64_MAX / 10 - 10) kib = kib * 10 + (text[pos] - '0');
        ++pos;
      }
      // Rounds down: 16384000 kB gives 16000.
      const int64_t mib = kib / 1024;
      return mib > INT32_MAX ? INT32_MAX : mib;
    }
    if (end == std::string_view::npos) break;
    line = end + 1;
  }
  return 0;
}

}  // namespace

std::string PosixSystemInfoSource::KernelRelease() const {
  struct utsname name {};
  if (uname(&name) != 0) return {};
  return name.release;
}

std::string PosixSystemInfoSource::MemoryInfo() const {
  // /proc files report a size of 0: read until the end.
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  std::array<char, 4096> block;
  // Checked before each read, so the text can end up to one block past this size.
  while (text.size() < 65536) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    // An error ends the loop like the end of the file, and what was read so far is returned.
    if (n <= 0) break;
    text.append(block.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

std::string FormatWindowsVersion(std::string_view release) {
  int64_t parts[3] = {0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    parts[i] = ReadNumber(release, pos);
    // Parsing stops at the first part not followed by a dot: "6.1.0-13-amd64" gives 6, 1 and 0,
    // formatted as "6.01.0000".
    if (pos >= release.size() || release[pos] != '.') break;
    ++pos;
  }
  // The build number of a version 4 system had room for 16 bits only.
  if (parts[0] == 4) parts[2] &= 0xFFFF;
  char text[48];
  std::snprintf(text, sizeof text, "%1d.%02d.%04d", static_cast<int>(parts[0]), static_cast<int>(parts[1]),
                static_cast<int>(parts[2]));
  return text;
}

std::string FormatMemoryStatus(std::string_view info) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(MemoryField(info, "MemTotal")),
                static_cast<int>(MemoryField(info, "MemAvailable")));
  return text;
}

}  // namespace kov
