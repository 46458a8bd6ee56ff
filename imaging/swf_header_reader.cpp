/*
 * Pulls the version, declared length and stage rectangle out of a movie file bit by bit. Control
 * starts in CSwfHeaderReader::Read, which opens the bit reader, takes eight plain bytes and, for a
 * compressed movie, has the reader decode the rest before the rectangle is read. One window serves
 * both phases: it first holds file bytes, then the start of the decoded output, and m_valid,
 * m_index and m_bitsLeft give the position in either. The switch works once per Open and only on a
 * byte boundary. The free functions run a fresh reader per call.
 */
#include "imaging/swf_header_reader.h"

#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/regular_file.h"

namespace kov {

namespace {

// The file is read and decoded in pieces of this size.
constexpr size_t kChunk = 16 * 1024;
// A dictionary above this is not allocated: no movie header is worth it.
constexpr uint64_t kMaxLzmaDictionary = 64ull * 1024 * 1024;
// "ZWS": four bytes of compressed length, then five of LZMA properties, then the stream.
constexpr size_t kLzmaProperties = 5;
constexpr size_t kLzmaPrefix = 4 + kLzmaProperties;

}  // namespace

CSwfBitReader::~CSwfBitReader() {
  Close();
}

bool CSwfBitReader::Open(const std::string& path) {
  if (m_open) return false;
  struct stat status {};
  m_fd = OpenRegularFile(path.c_str(), O_RDONLY, 0, &status);
  if (m_fd < 0) return false;
  m_fileLength = static_cast<uint64_t>(status.st_size);
  m_open = true;
  m_decoded = false;
  m_decodedCount = 0;
  m_valid = 0;
  m_index = 0;
  m_bitsLeft = 8;
  FillWindow();
  return true;
}

void CSwfBitReader::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_open = false;
  m_valid = 0;
  m_index = 0;
  m_bitsLeft = 8;
}

bool CSwfBitReader::FillWindow() {
  if (m_decoded || m_fd < 0) return false;
  size_t got = 0;
  // read may return fewer bytes than asked, so the loop goes on until the window is full or the
  // file ends. NextByte relies on this: it takes a part-filled window to be the last one.
  while (got < kWindowSize) {
    const ssize_t n = ::read(m_fd, m_window + got, kWindowSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  m_valid = got;
  m_index = 0;
  m_bitsLeft = 8;
  return got > 0;
}

bool CSwfBitReader::NextByte() {
  m_bitsLeft = 8;
  if (++m_index < m_valid) return true;
  // Only a full window of the file has more after it.
  if (m_valid == kWindowSize && FillWindow()) return true;
  m_index = m_valid;
  return false;
}

// On failure value is unchanged, but the bits taken so far stay consumed. A count of 0 succeeds
// and gives 0.
bool CSwfBitReader::ReadBits(int count, uint32_t& value) {
  if (!m_open || count < 0 || count > 32) return false;
  uint32_t out = 0;
  for (int i = 0; i < count; ++i) {
    if (m_bitsLeft == 0 && !NextByte()) return false;
    if (m_index >= m_valid) return false;
    --m_bitsLeft;
    // m_bitsLeft counts down from 8, so after the decrement it is the shift for the next bit: 7
    // for a byte's top bit, 0 for its lowest.
    out = (out << 1) | ((m_window[m_index] >> m_bitsLeft) & 1u);
  }
  // A used-up byte is left behind now, so that the next read starts on a fresh one.
  if (m_bitsLeft == 0) {
    // The result is ignored because the requested bits are already in hand; at the end of the data
    // it is the next call that fails.
    NextByte();
  }
  value = out;
  return true;
}

bool CSwfBitReader::ReadSignedBits(int count, int32_t& value) {
  uint32_t raw = 0;
  if (!ReadBits(count, raw)) return false;
  // Five bits 11110 are 30; the top bit is set, so ones fill the bits above and give -2. Counts 0
  // and 32 are left out because their shifts would be undefined.
  if (count > 0 && count < 32 && (raw & (1u << (count - 1))) != 0) raw |= ~0u << count;
  value = static_cast<int32_t>(raw);
  return true;
}

// Works in whole bytes and ignores m_bitsLeft, so callers check for a byte boundary first. A
// result below size means that the file ended or a read failed.
size_t CSwfBitReader::ReadRest(uint8_t* out, size_t size) {
  size_t taken = 0;
  if (m_index < m_valid) {
    taken = std::min(size, m_valid - m_index);
    std::copy_n(m_window + m_index, taken, out);
    m_index += taken;
  }
  while (taken < size) {
    const ssize_t n = ::read(m_fd, out + taken, size - taken);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    taken += static_cast<size_t>(n);
  }
  return taken;
}

bool CSwfBitReader::TakeOutput(const uint8_t* data, size_t size, uint32_t declaredLength) {
  // The subtraction gives the room left and the min keeps it from wrapping: with 100 declared and
  // 90 counted, a piece of 20 exceeds 10 and is refused.
  if (size > declaredLength - std::min<uint64_t>(m_decodedCount, declaredLength)) return false;
  if (m_decodedCount < kWindowSize) {
    const size_t keep = std::min<size_t>(size, kWindowSize - m_decodedCount);
    std::copy_n(data, keep, m_window + m_decodedCount);
  }
  m_decodedCount += size;
  return true;
}

void CSwfBitReader::StartDecodedWindow() {
  m_decoded = true;
  m_valid = static_cast<size_t>(std::min<uint64_t>(m_decodedCount, kWindowSize));
  m_index = 0;
  m_bitsLeft = 8;
}

bool CSwfBitReader::SwitchToInflated(uint32_t declaredLength) {
  if (!m_open || m_decoded || m_bitsLeft != 8) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  uint8_t in[kChunk];
  uint8_t out[kChunk];
  m_decodedCount = 0;
  int status = Z_OK;
  bool ok = true;
  bool anyInput = false;
  while (ok && status != Z_STREAM_END) {
    // The first piece is larger than the window and so empties it, before TakeOutput writes
    // decoded bytes over the same array.
    const size_t got = ReadRest(in, sizeof in);
    if (got == 0) break;
    anyInput = true;
    z.next_in = in;
    z.avail_in = static_cast<uInt>(got);
    while (ok && z.avail_in > 0 && status != Z_STREAM_END) {
      z.next_out = out;
      z.avail_out = sizeof out;
      status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) ok = false;
      if (ok) ok = TakeOutput(out, sizeof out - z.avail_out, declaredLength);
      if (status == Z_BUF_ERROR && z.avail_in > 0) ok = false;
    }
  }
  inflateEnd(&z);
  if (!ok || !anyInput || status != Z_STREAM_END) return false;
  StartDecodedWindow();
  return true;
}

bool CSwfBitReader::SwitchToLzma(uint32_t declaredLength) {
  if (!m_open || m_decoded || m_bitsLeft != 8) return false;
  // The declared length counts the 8 header bytes before the stream.
  if (declaredLength < 8) return false;
  uint8_t prefix[kLzmaPrefix];
  if (ReadRest(prefix, sizeof prefix) != sizeof prefix) return false;

  lzma_options_lzma options{};
  {
    lzma_filter probe{LZMA_FILTER_LZMA1, nullptr};
    if (lzma_properties_decode(&probe, nullptr, prefix + 4, kLzmaProperties) != LZMA_OK) return false;
    // The decoder allocated the options; they are copied so that its block can be freed at once,
    // before the checks that may return.
    options = *static_cast<lzma_options_lzma*>(probe.options);
    free(probe.options);
  }
  // The stream holds no size of its own: the movie's declared length ends it. No
  // dictionary larger than the whole output is needed.
  const uint64_t outputSize = declaredLength - 8u;
  // A file asking for 8 MiB with an output of 100,000 bytes gets a dictionary of 100,000;
  // liblzma's minimum is the lower bound.
  options.dict_size = static_cast<uint32_t>(std::clamp<uint64_t>(
      outputSize, LZMA_DICT_SIZE_MIN, std::max<uint64_t>(options.dict_size, LZMA_DICT_SIZE_MIN)));
  if (options.dict_size > kMaxLzmaDictionary) return false;
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  options.ext_size_low = static_cast<uint32_t>(outputSize);
  options.ext_size_high = 0;
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&s, filters) != LZMA_OK) return false;
  uint8_t in[kChunk];
  uint8_t out[kChunk];
  m_decodedCount = 0;
  lzma_ret status = LZMA_OK;
  bool ok = true;
  bool inputEnded = false;
  while (ok && status != LZMA_STREAM_END) {
    if (s.avail_in == 0 && !inputEnded) {
      const size_t got = ReadRest(in, sizeof in);
      s.next_in = in;
      s.avail_in = got;
      inputEnded = got == 0;
    }
    s.next_out = out;
    s.avail_out = sizeof out;
    status = lzma_code(&s, inputEnded ? LZMA_FINISH : LZMA_RUN);
    if (status != LZMA_OK && status != LZMA_STREAM_END) ok = false;
    if (ok) ok = TakeOutput(out, sizeof out - s.avail_out, declaredLength);
    // Out of input with the stream unfinished: cut short.
    if (ok && inputEnded && status == LZMA_OK && s.avail_out > 0) ok = false;
  }
  lzma_end(&s);
  if (!ok || status != LZMA_STREAM_END) return false;
  StartDecodedWindow();
  return true;
}

CSwfHeaderReader::~CSwfHeaderReader() = default;

bool CSwfHeaderReader::Read(const std::string& path) {
  if (!m_bits.Open(path)) return false;
  uint32_t b[3] = {};
  bool ok = m_bits.ReadBits(8, b[0]) && m_bits.ReadBits(8, b[1]) && m_bits.ReadBits(8, b[2]);
  if (ok) ok = (b[0] == 'F' || b[0] == 'C' || b[0] == 'Z') && b[1] == 'W' && b[2] == 'S';
  uint32_t v = 0;
  ok = ok && m_bits.ReadBits(8, v);
  uint32_t length8[4] = {};
  for (uint32_t& byte : length8) ok = ok && m_bits.ReadBits(8, byte);
  if (ok) {
    signature = static_cast<char>(b[0]);
    version = static_cast<uint8_t>(v);
    length = length8[0] | (length8[1] << 8) | (length8[2] << 16) | (length8[3] << 24);
    compressed = signature != 'F';
    if (signature == 'C') ok = m_bits.SwitchToInflated(length);
    if (signature == 'Z') ok = m_bits.SwitchToLzma(length);
  }
  uint32_t bits = 0;
  int32_t field[4] = {};
  ok = ok && m_bits.ReadBits(5, bits);
  for (int32_t& f : field) ok = ok && m_bits.ReadSignedBits(static_cast<int>(bits), f);
  // The file gives Xmin, Xmax, Ymin, Ymax, while Rect takes left, top, right, bottom, so the
  // middle two change places.
  if (ok) frame = Rect{field[0], field[2], field[1], field[3]};
  // Closed on failure too, because Open refuses a reader that is still open.
  m_bits.Close();
  return ok;
}

int GetSwfFileVersion(const std::string& path) {
  CSwfHeaderReader header;
  return header.Read(path) ? header.version : -1;
}

int GetSwfFrameRect(const std::string& path, Rect& rect) {
  CSwfHeaderReader header;
  if (!header.Read(path)) return 1;
  rect = header.frame;
  return 0;
}

namespace {

int StagePixels(int from, int to) {
  // Widened first, since the difference of two ints can overflow. A width of 11,000 twips gives
  // 550 pixels, and a remainder below 20 is dropped.
  const int64_t twips = static_cast<int64_t>(to) - from;
  return twips > 0 ? static_cast<int>(twips / 20) : 0;
}

}  // namespace

int SwfStageWidth(const Rect& frame) {
  return StagePixels(frame.left, frame.right);
}

int SwfStageHeight(const Rect& frame) {
  return StagePixels(frame.top, frame.bottom);
}

}  // namespace kov
