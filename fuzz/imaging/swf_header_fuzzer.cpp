// Feeds movie files to the header reader. It reads from a path, so each input goes
// through one scratch file of this process.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "imaging/swf_header_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/kov_swf_fuzz_" + std::to_string(::getpid()) + ".swf";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  kov::Rect frame{};
  const int version = kov::GetSwfFileVersion(path);
  if (kov::GetSwfFrameRect(path, frame) == 0) {
    volatile int w = kov::SwfStageWidth(frame) + kov::SwfStageHeight(frame) + version;
    (void)w;
  }
  return 0;
}
