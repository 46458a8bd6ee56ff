/*
 * Assembles a GIF by appending blocks to one buffer: the constructor writes the signature, screen
 * descriptor and global table, and each later call adds one block. Image data passes from palette
 * indices through optional row reordering and LZW coding into length-prefixed sub-blocks. The call
 * order is the file order, so Control goes before the Image it applies to, and Trailer must be
 * called last because nothing adds it automatically.
 */
#include "writers/gif_file_writer.h"

#include <map>
#include <utility>

namespace kov::test {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Size field of a colour table: the table holds 2^(field + 1) entries.
int TableField(size_t count) {
  // Five colours give field 2, a table of 8. The field stops at 7, so colours past 256 are dropped
  // by PutTable and smaller tables are filled up with default entries.
  int field = 0;
  while ((size_t{2} << field) < count && field < 7) ++field;
  return field;
}

void PutTable(std::vector<uint8_t>& out, const std::vector<GifRgb>& colors) {
  size_t n = size_t{2} << TableField(colors.size());
  for (size_t i = 0; i < n; ++i) {
    GifRgb c = i < colors.size() ? colors[i] : GifRgb{};
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
}

// 600 bytes become blocks of 255, 255 and 90. The closing zero is written for empty data too.
void PutSubBlocks(std::vector<uint8_t>& out, const std::vector<uint8_t>& data) {
  for (size_t i = 0; i < data.size(); i += 255) {
    size_t n = std::min<size_t>(255, data.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
  }
  out.push_back(0);
}

class BitSink {
 public:
  // Codes are packed from the lowest bit up. Codes 4, 1 and 5 at 3 bits each add up to 0x14C: 4C
  // goes out at once, and the ninth bit waits for Finish, which writes 01.
  void Put(int code, int bits) {
    m_acc |= static_cast<uint64_t>(code) << m_count;
    m_count += bits;
    while (m_count >= 8) {
      m_out.push_back(static_cast<uint8_t>(m_acc & 0xFF));
      m_acc >>= 8;
      m_count -= 8;
    }
  }
  std::vector<uint8_t> Finish() {
    if (m_count > 0) m_out.push_back(static_cast<uint8_t>(m_acc & 0xFF));
    return std::move(m_out);
  }

 private:
  std::vector<uint8_t> m_out;
  uint64_t m_acc = 0;
  int m_count = 0;
};

}  // namespace

std::vector<uint8_t> GifLzwEncode(const std::vector<uint8_t>& indices, int minimumCodeSize, bool clearFirst,
                                  bool deferredClear, bool endCode) {
  // Codes below this are the indices themselves, so each index must be smaller than it. Size 2
  // makes 4 the clear code, 5 the end code and 6 the first table entry.
  const int clear = 1 << minimumCodeSize;
  BitSink sink;
  std::map<std::pair<int, int>, int> table;
  int next = clear + 2;
  int size = minimumCodeSize + 1;
  auto reset = [&] {
    table.clear();
    next = clear + 2;
    size = minimumCodeSize + 1;
  };
  if (clearFirst) sink.Put(clear, size);
  // The code of the string matched so far; -1 until the first index, so empty input writes no data
  // code.
  int current = -1;
  for (uint8_t byte : indices) {
    if (current < 0) {
      current = byte;
      continue;
    }
    auto it = table.find({current, byte});
    if (it != table.end()) {
      current = it->second;
      continue;
    }
    sink.Put(current, size);
    // The encoder's table is one entry ahead of the decoder's, so the width grows only when next
    // passes the limit: at 3 bits, after entry 8 is added. Once 4096 codes exist, either a 12-bit
    // clear restarts the table, or with deferredClear the full table stays in use at 12 bits.
    if (next < 4096) {
      table[{current, byte}] = next++;
      // The decoder widens its codes once the table reaches the width's limit.
      if (next > (1 << size) && size < 12) ++size;
    } else if (!deferredClear) {
      sink.Put(clear, size);
      reset();
    }
    current = byte;
  }
  if (current >= 0) sink.Put(current, size);
  if (endCode) {
    // The decoder adds an entry for the last code too, which may widen the end code.
    if (current >= 0 && next < 4096 && next + 1 > (1 << size) && size < 12) ++size;
    sink.Put(clear + 1, size);
  }
  return sink.Finish();
}

GifWriter::GifWriter(uint16_t width, uint16_t height, std::vector<GifRgb> globalColors, uint8_t background,
                     const std::string& version) {
  const std::string sig = "GIF" + version;
  m_bytes.assign(sig.begin(), sig.end());
  Put16(m_bytes, width);
  Put16(m_bytes, height);
  // Bits 4 to 6 state 8 bits per primary colour; bit 7 and the low three bits are added only when
  // there is a global table.
  uint8_t packed = 0x70;
  if (!globalColors.empty()) packed |= static_cast<uint8_t>(0x80 | TableField(globalColors.size()));
  m_bytes.push_back(packed);
  m_bytes.push_back(background);
  m_bytes.push_back(0);
  if (!globalColors.empty()) PutTable(m_bytes, globalColors);
}

GifWriter& GifWriter::Control(int disposalMethod, uint16_t delay, int transparentIndex) {
  m_bytes.insert(m_bytes.end(), {0x21, 0xF9, 4});
  // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: method 2 with a transparent
  // index gives 9. A negative index means no transparency.
  uint8_t packed = static_cast<uint8_t>((disposalMethod & 7) << 2);
  if (transparentIndex >= 0) packed |= 1;
  m_bytes.push_back(packed);
  Put16(m_bytes, delay);
  m_bytes.push_back(static_cast<uint8_t>(transparentIndex >= 0 ? transparentIndex : 0));
  m_bytes.push_back(0);
  return *this;
}

GifWriter& GifWriter::Comment(const std::string& text) {
  m_bytes.insert(m_bytes.end(), {0x21, 0xFE});
  PutSubBlocks(m_bytes, std::vector<uint8_t>(text.begin(), text.end()));
  return *this;
}

GifWriter& GifWriter::Image(const GifImageSpec& spec) {
  m_bytes.push_back(0x2C);
  Put16(m_bytes, spec.left);
  Put16(m_bytes, spec.top);
  Put16(m_bytes, spec.width);
  Put16(m_bytes, spec.height);
  uint8_t packed = 0;
  if (!spec.localColors.empty()) packed |= static_cast<uint8_t>(0x80 | TableField(spec.localColors.size()));
  if (spec.interlaced) packed |= 0x40;
  m_bytes.push_back(packed);
  if (!spec.localColors.empty()) PutTable(m_bytes, spec.localColors);

  int mcs = spec.minimumCodeSize;
  if (mcs == 0) {
    // Starting at 1 and 2 keeps the code size at 2 or more, the least the format allows. A highest
    // index of 4 needs size 3.
    int maxIndex = 1;
    for (uint8_t v : spec.indices) maxIndex = std::max<int>(maxIndex, v);
    mcs = 2;
    while ((1 << mcs) <= maxIndex) ++mcs;
  }
  // Interlaced data deliver the rows pass by pass.
  std::vector<uint8_t> stream;
  if (spec.interlaced) {
    // For height 10 the passes take rows 0 and 8, then 4, then 2 and 6, then the odd rows. Each
    // row is copied whole, so indices must hold width times height values.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = kStart[pass]; row < spec.height; row += kStep[pass])
        stream.insert(stream.end(), spec.indices.begin() + row * spec.width,
                      spec.indices.begin() + (row + 1) * spec.width);
  } else {
    stream = spec.indices;
  }
  m_bytes.push_back(static_cast<uint8_t>(mcs));
  PutSubBlocks(m_bytes, GifLzwEncode(stream, mcs, spec.clearFirst, spec.deferredClear, spec.endCode));
  return *this;
}

GifWriter& GifWriter::Raw(const std::vector<uint8_t>& bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

GifWriter& GifWriter::Trailer() {
  m_bytes.push_back(0x3B);
  return *this;
}

// Returns a copy with four zero bytes in front; the writer's own buffer stays as it was.
std::vector<uint8_t> GifWriter::WithPrefix() const {
  std::vector<uint8_t> out(4, 0);
  out.insert(out.end(), m_bytes.begin(), m_bytes.end());
  return out;
}

}  // namespace kov::test
