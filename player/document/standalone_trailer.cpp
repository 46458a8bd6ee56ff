/*
 * Finds a project appended to a program file by working back from the file's end. The fixed
 * trailer fields are checked first, then the block size N is turned into an offset, and the header
 * magic is looked for there. The resulting StandaloneTrailer is what the two block functions take
 * to copy the block or view it in place.
 */
#include "player/document/standalone_trailer.h"

#include <array>
#include <string_view>

#include "player/document/project_frame.h"

namespace kov {

namespace {

constexpr std::string_view kOneInstance = "ONEINSTANCE";
constexpr std::string_view kStandalone = "STANDALONE";
// Each field ends where the next begins: 63 - 11 = 52, 52 - 38 = 14, and 14 - 10 = 4 leaves the
// four bytes of N.
constexpr uint64_t kFlagOffset = 63;  // from the end
constexpr uint64_t kMutexOffset = 52;
constexpr uint64_t kStandaloneOffset = 14;
constexpr size_t kMutexLength = 38;
constexpr uint64_t kBlockEndOffset = 14;  // the block ends where "STANDALONE" begins

constexpr const char* kNoTrailer = "Corrupted stand-alone file (1)";
constexpr const char* kNoProject = "Corrupted stand-alone file (2)";

bool ReadText(const ByteSource& file, uint64_t offset, size_t length, std::string* out) {
  std::array<uint8_t, 64> buf{};
  if (length > buf.size() || !file.ReadAt(offset, std::span(buf.data(), length))) return false;
  out->assign(reinterpret_cast<const char*>(buf.data()), length);
  return true;
}

StandaloneTrailerRead Fail(const char* message) {
  return StandaloneTrailerRead{std::nullopt, message};
}

}  // namespace

StandaloneTrailerRead ReadStandaloneTrailer(const ByteSource& file) {
  const uint64_t size = file.Size();
  // A file too short for the trailer has none.
  if (size < kStandaloneTrailerSize) return Fail(kNoTrailer);

  StandaloneTrailer t;
  std::string text;
  if (!ReadText(file, size - kFlagOffset, kOneInstance.size(), &text)) return Fail(kNoTrailer);
  // Other text here is no error; it only leaves the flag false.
  t.oneInstance = text == kOneInstance;
  if (!ReadText(file, size - kMutexOffset, kMutexLength, &t.mutexName)) return Fail(kNoTrailer);
  if (!ReadText(file, size - kStandaloneOffset, kStandalone.size(), &text) || text != kStandalone)
    return Fail(kNoTrailer);

  std::array<uint8_t, 4> n{};
  if (!file.ReadAt(size - 4, n)) return Fail(kNoTrailer);
  // Lowest byte first. The top byte is widened to unsigned before its shift, since n[3] << 24 as
  // an int could reach the sign bit.
  t.blockSize =
      static_cast<uint32_t>(n[0] | (n[1] << 8) | (n[2] << 16)) | (static_cast<uint32_t>(n[3]) << 24);

  // N comes from the file: in 64 bits it cannot wrap, and a block reaching before the
  // file's start is as corrupt as one without the magic.
  const uint64_t back = uint64_t{t.blockSize} + kBlockEndOffset;
  if (back > size) return Fail(kNoProject);
  // With a 1000-byte file and N = 249, back is 263 and the block starts at 737; its 200 project
  // bytes end at 937, where the trailer begins.
  t.blockOffset = size - back;
  if (!ReadText(file, t.blockOffset + 1, kProjectMagic.size(), &text) || text != kProjectMagic)
    return Fail(kNoProject);
  return StandaloneTrailerRead{t, {}};
}

StandaloneTrailerRead ReadStandaloneTrailer(std::span<const uint8_t> file) {
  return ReadStandaloneTrailer(MemoryByteSource(file));
}

std::optional<std::vector<uint8_t>> ReadStandaloneBlock(const ByteSource& file,
                                                        const StandaloneTrailer& trailer) {
  // Subtracting only after the offset is known to fit keeps the difference from wrapping, and
  // bounds the allocation below by the file's size.
  if (trailer.blockOffset > file.Size() || trailer.blockSize > file.Size() - trailer.blockOffset)
    return std::nullopt;
  std::vector<uint8_t> block(trailer.blockSize);
  if (!file.ReadAt(trailer.blockOffset, block)) return std::nullopt;
  return block;
}

// The view owns nothing, so the bytes behind `file` must outlive it.
std::span<const uint8_t> StandaloneBlock(std::span<const uint8_t> file, const StandaloneTrailer& trailer) {
  if (trailer.blockOffset > file.size() || trailer.blockSize > file.size() - trailer.blockOffset) return {};
  return file.subspan(static_cast<size_t>(trailer.blockOffset), trailer.blockSize);
}

}  // namespace kov
