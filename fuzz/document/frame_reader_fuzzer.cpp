// Feeds arbitrary bytes to the frame reader, both as a stand-alone program file and as a
// project file, then drives the archive reader over whatever follows the frame.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/archive_reader.h"
#include "player/document/project_frame.h"
#include "player/document/standalone_trailer.h"

namespace {

// Each byte picks the next value to read, so the fuzzer reaches every reader entry point
// at every offset.
void DriveArchive(kov::ArchiveReader ar) {
  try {
    for (int steps = 0; steps < 4096 && !ar.AtEnd(); ++steps) {
      switch (ar.ReadByte() % 8) {
        case 0:
          ar.ReadInt();
          break;
        case 1:
          ar.ReadU32();
          break;
        case 2:
          ar.ReadI16();
          break;
        case 3:
          ar.ReadDouble();
          break;
        case 4:
          ar.ReadString();
          break;
        case 5:
          ar.ReadBytes(ar.ReadU16());
          break;
        case 6:
          ar.RequireItems(static_cast<uint32_t>(ar.ReadInt()), 4);
          break;
        default:
          ar.Skip(ar.ReadByte());
          break;
      }
    }
  } catch (const kov::ArchiveException&) {
  }
}

void ReadFrame(std::span<const uint8_t> bytes) {
  const kov::ProjectFrame frame = kov::ReadProjectFrame(bytes, kov::CodePage());
  if (frame.status == kov::LoadOutcome::Read) DriveArchive(frame.SettingsReader());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const kov::StandaloneTrailerRead trailer = kov::ReadStandaloneTrailer(bytes);
  if (trailer.trailer) ReadFrame(kov::StandaloneBlock(bytes, *trailer.trailer));
  ReadFrame(bytes);
  return 0;
}
