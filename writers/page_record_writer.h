// Test-only writer of the page record, with every field and version gate, both
// background encodings and the transition block. Shares no code with the reader.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writers/archive_writer.h"
#include "writers/object_record_writer.h"

namespace kov {

enum class BackgroundEncoding {
  kOld,            // width, height, width × height × 3 bytes
  kRaw,            // new encoding, size 0: the raw bytes follow
  kZlib,           // new encoding, the zlib marker, the packed size, the packed bytes
  kZlibMarkerRaw,  // new encoding, the zlib marker followed by size 0: raw bytes follow
  kJpeg,           // new encoding, `data` is a JPEG file
  kVerbatim,       // `data` is written as it is after width and height (and the marker)
};

struct BackgroundSpec {
  BackgroundEncoding encoding = BackgroundEncoding::kOld;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> data;       // pixels, the JPEG file, or verbatim bytes
  bool newEncodingMarker = false;  // for kVerbatim: write the 600000 marker first
};

struct TransitionBlockSpec {
  uint32_t rawSize = 0;
  int32_t packedSize = 0;
  std::vector<uint8_t> data;  // written after the two sizes (none when rawSize is 0)

  static TransitionBlockSpec Raw(std::vector<uint8_t> mask);
  static TransitionBlockSpec Zlib(const std::vector<uint8_t>& mask);
};

struct PageRecordSpec {
  std::string name = "Page 1";
  int32_t reservedState = 0;
  std::string reservedText;
  int32_t reservedWordC = 0;
  int32_t cursor = 0;
  int32_t hasBackground = 0;
  int32_t useFirstPageBackground = 0;
  BackgroundSpec background;  // written when hasBackground is not 0
  uint32_t color = 0xFFFFFF;
  int32_t tile = 0;
  int32_t reservedWordB = 22784;
  std::vector<ObjectRecordSpec> objects;
  std::optional<int32_t> objectCountOverride;
  std::string transitionLibrary;
  int32_t useMasterBackground = 0;
  int32_t reservedWordD = 0;
  int32_t transitionType = 0;
  int32_t transitionDuration = 500;
  std::vector<uint8_t> enterScript = ScriptBytes({});  // version > 3
  int32_t maskWidth = 0, maskHeight = 0;               // version > 10
  TransitionBlockSpec transition;
  int32_t transitionSubType = 1;
  int32_t transitionInvert = 0;
  std::vector<uint8_t> leaveScript = ScriptBytes({});  // version > 18
};

void WritePageRecord(ArchiveWriter& ar, int version, const PageRecordSpec& page);
std::vector<uint8_t> PageRecordBytes(int version, const PageRecordSpec& page);

}  // namespace kov
