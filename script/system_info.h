// What "winver", "getmemory" and "usingwinnt" tell a script about the machine. The
// player answers as the NT platform; the version is the kernel release and the memory
// comes from /proc/meminfo. The raw facts come from a source that tests replace.
#pragma once
#include <string>
#include <string_view>

namespace kov {

class ISystemInfoSource {
 public:
  virtual ~ISystemInfoSource() = default;
  // uname's release ("6.1.0-13-amd64"); empty when unknown.
  virtual std::string KernelRelease() const = 0;
  // The text of /proc/meminfo; empty when unreadable.
  virtual std::string MemoryInfo() const = 0;
};

// The running machine.
class PosixSystemInfoSource : public ISystemInfoSource {
 public:
  std::string KernelRelease() const override;
  std::string MemoryInfo() const override;
};

// "%1d.%02d.%04d" of the release's major, minor and patch numbers (missing ones 0).
std::string FormatWindowsVersion(std::string_view kernelRelease);
// "%d/%d" of MemTotal and MemAvailable in units of 1,048,576 bytes (0 when missing).
std::string FormatMemoryStatus(std::string_view memoryInfo);

}  // namespace kov
