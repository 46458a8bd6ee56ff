/*
 * Builds the movie's body in memory, then writes an eight-byte header and the body behind it,
 * plain or compressed; the header itself is never compressed. Body appends its parts in file
 * order, so its calls cannot be rearranged. Whole numbers go out low byte first, while the stage
 * rectangle is packed from the top bit down.
 */
#include "tests/support/swf_writer.h"

#include <lzma.h>
#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace kov::test {

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first: 0x12345678 becomes 78 56 34 12.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// The stage rectangle: 5 bits of field width, then four signed fields, padded to a byte.
Bytes Rectangle(const SwfMovie& m) {
  const int32_t fields[4] = {m.xMin, m.xMax, m.yMin, m.yMax};
  // Finds the narrowest signed width that holds all four fields, capped at 31, the most that five
  // bits can state. The default 11000 needs 15 bits (below 16384, not below 8192), so the
  // rectangle takes 5 + 4 * 15 = 65 bits, or 9 bytes.
  int bits = 1;
  for (int32_t f : fields) {
    while (bits < 31 && (f < -(1 << (bits - 1)) || f >= (1 << (bits - 1)))) ++bits;
  }
  Bytes out;
  uint32_t acc = 0;
  int used = 0;
  auto put = [&](uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      acc = (acc << 1) | ((value >> i) & 1u);
      if (++used == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        used = 0;
      }
    }
  };
  put(static_cast<uint32_t>(bits), 5);
  // The cast keeps a negative field's two's complement pattern, and put sends only its low `bits`
  // bits.
  for (int32_t f : fields) put(static_cast<uint32_t>(f), bits);
  if (used > 0) out.push_back(static_cast<uint8_t>(acc << (8 - used)));
  return out;
}

void Tag(Bytes& b, int code, const Bytes& body) {
  // The low six bits hold the body's length, and 63 there means that a 32-bit length follows, so a
  // body of exactly 63 bytes needs the long form. The three-byte colour tag gives 9 << 6 | 3 =
  // 0x0243, written 43 02.
  if (body.size() < 63) {
    Put16(b, static_cast<uint32_t>(code << 6) | static_cast<uint32_t>(body.size()));
  } else {
    Put16(b, static_cast<uint32_t>(code << 6) | 63u);
    Put32(b, static_cast<uint32_t>(body.size()));
  }
  b.insert(b.end(), body.begin(), body.end());
}

Bytes Body(const SwfMovie& m) {
  Bytes b = Rectangle(m);
  Put16(b, 12 << 8);  // 12 frames a second
  Put16(b, 1);        // one frame
  Tag(b, 9,
      {static_cast<uint8_t>(m.backgroundRgb >> 16), static_cast<uint8_t>(m.backgroundRgb >> 8),
       static_cast<uint8_t>(m.backgroundRgb)});
  if (m.fsCommand) {
    // DoAction: ActionGetURL (0x83) with the URL and the target, then ActionEnd.
    const std::string url = "FSCommand:" + *m.fsCommand;
    Bytes action{0x83};
    // Counts both strings with their terminators but not the closing ActionEnd: command "quit"
    // with no argument gives 10 + 4 + 1 + 0 + 1 = 16.
    Put16(action, static_cast<uint32_t>(url.size() + 1 + m.fsArgument.size() + 1));
    action.insert(action.end(), url.begin(), url.end());
    action.push_back(0);
    action.insert(action.end(), m.fsArgument.begin(), m.fsArgument.end());
    action.push_back(0);
    action.push_back(0);
    Tag(b, 12, action);
  }
  Tag(b, 1, {});
  Tag(b, 0, {});
  return b;
}

Bytes Zlib(const Bytes& in) {
  // compressBound is the worst case, so one call is enough; compress2 then sets size to the bytes
  // really used.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
    throw std::runtime_error("compress2");
  out.resize(size);
  return out;
}

// Raw LZMA with its five property bytes in front, as "ZWS" movies hold it.
Bytes Lzma(const Bytes& in, Bytes& properties) {
  lzma_options_lzma options{};
  lzma_lzma_preset(&options, 6);
  // Set before the properties are encoded, as they carry the dictionary size to the decoder.
  options.dict_size = 1 << 16;
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  uint32_t propsSize = 0;
  lzma_properties_size(&propsSize, filters);
  properties.resize(propsSize);
  lzma_properties_encode(filters, properties.data());
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) throw std::runtime_error("lzma_raw_encoder");
  // Room for data that does not shrink. The buffer never grows: if it filled up, lzma_code would
  // stop with an error and this would throw.
  Bytes out(in.size() + in.size() / 2 + 1024);
  s.next_in = in.data();
  s.avail_in = in.size();
  s.next_out = out.data();
  s.avail_out = out.size();
  lzma_ret r = LZMA_OK;
  while (r == LZMA_OK) r = lzma_code(&s, LZMA_FINISH);
  if (r != LZMA_STREAM_END) throw std::runtime_error("lzma_code");
  out.resize(s.total_out);
  lzma_end(&s);
  return out;
}

}  // namespace

std::vector<uint8_t> WriteSwf(const SwfMovie& m) {
  const Bytes body = Body(m);
  // Counts the header and the uncompressed body whatever the compression; the default movie gives
  // 8 + 22 = 30.
  const uint32_t length = m.declaredLength.value_or(static_cast<uint32_t>(8 + body.size()));
  Bytes file;
  const char first = m.compression == SwfCompression::kZlib   ? 'C'
                     : m.compression == SwfCompression::kLzma ? 'Z'
                                                              : 'F';
  file.push_back(static_cast<uint8_t>(first));
  file.push_back('W');
  file.push_back('S');
  file.push_back(m.version);
  Put32(file, length);
  if (m.compression == SwfCompression::kNone) {
    file.insert(file.end(), body.begin(), body.end());
  } else if (m.compression == SwfCompression::kZlib) {
    const Bytes z = Zlib(body);
    file.insert(file.end(), z.begin(), z.end());
  } else {
    Bytes properties;
    const Bytes z = Lzma(body, properties);
    // This size covers the LZMA stream alone, without the property bytes that come between it and
    // the stream.
    Put32(file, static_cast<uint32_t>(z.size()));
    file.insert(file.end(), properties.begin(), properties.end());
    file.insert(file.end(), z.begin(), z.end());
  }
  return file;
}

void WriteSwfFile(const std::string& path, const SwfMovie& movie) {
  const Bytes bytes = WriteSwf(movie);
  // The temporary stream closes at the end of this statement, so its buffer is flushed before the
  // function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kov::test
