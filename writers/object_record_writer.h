// Test-only writer of the object record and its picture block, with every field and
// every version gate, so that tests can build objects of any format version and lie in
// any field. Shares no code with the reader.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "writers/archive_writer.h"
#include "writers/script_writer.h"

namespace kov {

// How one picture is stored.
enum class PictureEncoding {
  kOld,           // width, height, then width × height × 3 bytes as they are
  kZlib,          // new encoding, method 0, the pixels compressed
  kZlibUnpacked,  // new encoding, method 0 with packed size 0: the raw bytes follow
  kJpeg,          // new encoding, method 1: `data` is a JPEG file
  kJpegUnpacked,  // new encoding, method 1 with size 0: the raw bytes follow
  kRaw,           // new encoding, method 2
  kVerbatim,      // new encoding, `data` is the image block (method and all) as it is
};

struct PictureSpec {
  PictureEncoding encoding = PictureEncoding::kOld;
  uint32_t width = 0;
  uint32_t height = 0;
  // Pixels (kOld, kZlib*, kJpegUnpacked, kRaw), the JPEG file (kJpeg) or the bytes of
  // the block (kVerbatim).
  std::vector<uint8_t> data;
  // For kZlib and kZlibUnpacked: a raw size other than data's length.
  std::optional<uint32_t> rawSizeOverride;

  static PictureSpec Solid(PictureEncoding encoding, uint32_t width, uint32_t height, uint8_t r, uint8_t g,
                           uint8_t b);
};

struct MetafileSpec {
  std::array<uint8_t, 24> header{};
  std::vector<uint8_t> bits;
};

struct ObjectRecordSpec {
  std::array<std::string, 5> arguments;
  int32_t action = 0;
  int32_t kind = 1;
  bool extended = true;  // the kind follows a negative marker
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::string name;
  std::array<int32_t, 11> params{};
  std::string hoverTarget, clickTarget;
  int32_t hoverMode = 0, clickMode = 0;
  std::string secondClickTarget;  // version > 1
  int32_t secondClickMode = 0;
  int32_t reactsToMouse = 0;
  int32_t clone = 0;
  // Picture block (clone 0).
  std::array<int32_t, 3> flagWords{};
  std::array<uint32_t, 3> colors{0xFFFFFF, 0, 0xFFFFFF};
  std::array<std::optional<PictureSpec>, 3> pictures;
  int32_t picture2X = 0, picture2Y = 0, picture3X = 0, picture3Y = 0;
  std::optional<PictureSpec> backup;  // version > 20; new encoding only
  std::vector<std::pair<int32_t, int32_t>> polygon;
  std::vector<std::pair<int32_t, int32_t>> basePolygon;  // version > 21, with its size
  int32_t baseWidth = 0, baseHeight = 0;
  int32_t hidden = 0, hiddenAtEntry = 0, shown = 1;
  double opacity = 0.5;
  int32_t wordA = 0, wordB = 0;
  std::string text;
  std::vector<std::string> groupMembers;
  std::array<int32_t, 5> fontNumbers{20, 0, 0, 0, 400};
  std::array<uint8_t, 8> fontBytes{0, 0, 0, 0, 0, 0, 0, 0x20};
  std::string faceName = "Arial";
  std::optional<MetafileSpec> metafile;
  // Stored scripts (ScriptBytes): press, click, third (extended and version > 3), fourth and fifth (> 14),
  // sixth (> 15).
  std::array<std::vector<uint8_t>, 6> scripts{ScriptBytes({}), ScriptBytes({}), ScriptBytes({}),
                                              ScriptBytes({}), ScriptBytes({}), ScriptBytes({})};
  // ANIMATEDGIF and version > 6.
  int32_t gifTimerId = 10;
  std::vector<uint8_t> gifBytes;
  // Version > 11.
  int32_t tooltipFlag = 0;
  std::string tooltipText;
  // Version > 22 (the second display switch > 23); written as stored bytes.
  uint8_t fitted = 1;
  int32_t originX = 0, originY = 0;
  uint8_t scrollBars = 1, pan = 1, keepZoom = 1;
  int32_t zoom = 100;
  uint8_t keepAspect = 0, wholeRectHit = 0;
  uint32_t backgroundColor = 0xC0C0C0;
  uint8_t secondDisplay = 0;
};

void WritePicture(ArchiveWriter& ar, const PictureSpec& picture);
void WriteObjectRecord(ArchiveWriter& ar, int version, const ObjectRecordSpec& object);
std::vector<uint8_t> ObjectRecordBytes(int version, const ObjectRecordSpec& object);

}  // namespace kov
