// Writes small Flash movies for tests: the header, a stage rectangle, a frame rate and
// count, then a few tags (background colour, an optional frame action that sends an
// FSCommand, show frame, end), uncompressed ("FWS"), zlib ("CWS") or LZMA ("ZWS"). It
// shares no code with the header reader.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kov::test {

enum class SwfCompression { kNone, kZlib, kLzma };

struct SwfMovie {
  SwfCompression compression = SwfCompression::kNone;
  uint8_t version = 10;
  // Twips: Xmin, Xmax, Ymin, Ymax.
  int32_t xMin = 0, xMax = 11000, yMin = 0, yMax = 8000;
  uint32_t backgroundRgb = 0xFF0000;
  // A frame action that calls getURL("FSCommand:" + command, argument).
  std::optional<std::string> fsCommand;
  std::string fsArgument;
  // Written in place of the true length (the uncompressed file's size) when set.
  std::optional<uint32_t> declaredLength;
};

std::vector<uint8_t> WriteSwf(const SwfMovie& movie);
void WriteSwfFile(const std::string& path, const SwfMovie& movie);

}  // namespace kov::test
