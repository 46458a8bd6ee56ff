// Progress effects 13 to 17 and their tables: the burning noise front, the two pixel
// explosions and the two diagonal page rolls. The tables are made at set-up; a frame
// reads them and allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "player/pages/transition_engine.h"

namespace kov {

namespace {

constexpr uint32_t kColourBytes = 0x00FFFFFF;
// The front of effect 13, from the new page outwards: dark red, yellow, orange.
constexpr uint32_t kDarkRed = 0x800000;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kOrange = 0xFF6000;
constexpr double kThreeHalvesPi = 4.71238898038469;
constexpr double kPi = 3.14159265358979323846;

uint32_t Shaded(uint32_t pixel, float shade) {
  const auto channel = [&](int shift) {
    return static_cast<uint32_t>(static_cast<float>((pixel >> shift) & 0xFF) * shade) << shift;
  };
  return (pixel & ~kColourBytes) | channel(0) | channel(8) | channel(16);
}

// Where each old pixel lands in this frame (its index in the output), or -1 when it
// has flown out of the picture. Where the processor has wider vector lanes, a copy of
// this loop built for them is chosen when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void FindTargets(const int32_t* __restrict rows, const int32_t* __restrict columns, int32_t* __restrict targets,
                 int32_t w, int32_t h, double factor) {
  for (int32_t y = 0; y < h; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int32_t x = 0; x < w; ++x) {
      const int32_t tx = x + static_cast<int32_t>(static_cast<double>(columns[row + x] - x) * factor);
      const int32_t ty = y + static_cast<int32_t>(static_cast<double>(rows[row + x] - y) * factor);
      const bool inside = (static_cast<uint32_t>(tx) < static_cast<uint32_t>(w)) &
                          (static_cast<uint32_t>(ty) < static_cast<uint32_t>(h));
      targets[row + x] = inside ? ty * w + tx : -1;
    }
  }
}

}  // namespace

void CTransitionEngine::SetupExplosion() {
  // The remainders by h / 2 and 2 × w would divide by 0.
  if (m_height < 2 || m_width < 1) return;
  const size_t count = m_old.PixelCount();
  m_firstTable.resize(count);
  m_secondTable.resize(count);
  m_targets.resize(count);
  const int32_t columns = 2 * m_width;
  const int32_t halfHeight = m_height / 2;
  const int32_t rowBase = 5 * m_height / 2;
  for (size_t i = 0; i < count; ++i) {
    m_secondTable[i] = RandomCentered() % columns;
    m_firstTable[i] = RandomCentered() % halfHeight + rowBase;
  }
}

void CTransitionEngine::SetupRoll() {
  m_rollPosition = m_type == 16 ? m_height : -2 * m_height;
  m_rollLength = kRollLength;
  m_rollRadius = kRollRadius;
  m_firstTable.resize(kRollLength);
  m_secondTable.resize(kRollLength);
  m_shade.resize(kRollLength);
  for (int32_t i = 0; i < kRollLength; ++i) {
    const double a = i * kPi / 500 + kThreeHalvesPi;
    m_firstTable[i] = static_cast<int32_t>(std::cos(a) * kRollRadius);
    m_secondTable[i] = static_cast<int32_t>((std::sin(a) + 1.0) * kRollRadius);
    const double shade =
        i < kRollRadius ? (255.0 - 2.0 * i * 255.0 / 250.0) / 255.0 : i * 255.0 / 250.0 / 255.0;
    m_shade[i] = std::min(static_cast<float>(shade), 1.0f);
  }
}

void CTransitionEngine::DrawBurn(double progress) {
  if (m_firstTable.size() != m_output.PixelCount() || m_output.IsEmpty()) return;
  const auto level = static_cast<int32_t>(
      static_cast<int64_t>((static_cast<double>(m_noiseMaximum) - m_noiseMinimum + 30) * progress) +
      m_noiseMinimum);
  const int32_t* __restrict noise = m_firstTable.data();
  const uint32_t* __restrict oldPixels = m_old.Pixels();
  const uint32_t* __restrict newPixels = m_new.Pixels();
  uint32_t* __restrict out = m_output.Pixels();
  const size_t count = m_output.PixelCount();
  // Branch-free selects, from the old page inwards, so that the loop vectorises.
  auto below = [](int32_t g, int32_t limit) { return 0u - static_cast<uint32_t>(g < limit); };
  for (size_t i = 0; i < count; ++i) {
    const int32_t g = noise[i];
    uint32_t source = oldPixels[i];
    uint32_t m = below(g, level);
    source = (kOrange & m) | (source & ~m);
    m = below(g, level - 10);
    source = (kYellow & m) | (source & ~m);
    m = below(g, level - 20);
    source = (kDarkRed & m) | (source & ~m);
    m = below(g, level - 30);
    source = (newPixels[i] & m) | (source & ~m);
    out[i] = (out[i] & ~kColourBytes) | (source & kColourBytes);
  }
}

void CTransitionEngine::DrawExplosion(double progress) {
  const size_t count = m_output.PixelCount();
  if (count == 0 || m_firstTable.size() != count || m_secondTable.size() != count ||
      m_targets.size() != count) {
    return;
  }
  std::memcpy(m_output.Bits(), m_new.Bits(), m_output.ByteSize());
  // x' = x + d × q² / 2^20 with integer division, d the distance to the target. |d| is
  // below 2^17 and q² at most 2^20, so d × q² is an integer a double holds exactly, and
  // scaling it by 2^-20 is exact too: truncating d × (q² / 2^20) in double precision is
  // exactly the quotient, and it vectorises where 64-bit products do not.
  const auto q = static_cast<int64_t>(progress * 1024.0);
  const double factor = static_cast<double>(q * q) / 1048576.0;
  FindTargets(m_firstTable.data(), m_secondTable.data(), m_targets.data(), m_width, m_height, factor);
  const int32_t* targets = m_targets.data();
  // A pixel that flies out of the picture is stored into a small sink instead, the
  // address chosen without a branch: the targets are random, so a branch would be
  // mispredicted, and a read of the pixel it would keep would chain the stores.
  const uint32_t* oldPixels = m_old.Pixels();
  uint32_t* out = m_output.Pixels();
  uint32_t sink[16];
  const bool turned = m_type == 15;
  for (size_t i = 0; i < count; ++i) {
    const int32_t at = targets[i];
    const uintptr_t away = uintptr_t{0} - static_cast<uintptr_t>(at < 0);
    // Turned by 180 degrees: old pixel count - 1 - i goes to count - 1 - at.
    const size_t to = (turned ? count - 1 - static_cast<size_t>(at) : static_cast<size_t>(at)) & ~away;
    const uintptr_t inside = reinterpret_cast<uintptr_t>(out + to);
    const uintptr_t outside = reinterpret_cast<uintptr_t>(sink + (i & 15));
    *reinterpret_cast<uint32_t*>((inside & ~away) | (outside & away)) = oldPixels[turned ? count - 1 - i : i];
  }
}

void CTransitionEngine::DrawRoll() {
  if (m_output.IsEmpty()) return;
  const bool oldRolls = m_type != 17;
  const TransitionFrame& rolled = oldRolls ? m_old : m_new;
  const TransitionFrame& background = oldRolls ? m_new : m_old;
  m_output.CopyFrom(background);
  const size_t length = std::min({m_firstTable.size(), m_secondTable.size(), m_shade.size()});
  const int64_t w = m_width;
  const int64_t h = m_height;
  const int64_t p = m_rollPosition;
  const int64_t rollLength = m_rollLength;
  const int64_t radius = m_rollRadius;
  uint32_t* out = m_output.Pixels();
  // Rows from the top down and, within a row, columns from the left: later writes
  // overwrite earlier ones, so the three parts of a row are drawn in column order.
  for (int64_t y = h - 1; y >= 0; --y) {
    const uint32_t* src = rolled.Row(static_cast<int32_t>(y));
    // The flat part: x - y <= P.
    const int64_t flatEnd = std::min(p + y + 1, w);
    if (flatEnd > 0) std::memcpy(out + y * w, src, static_cast<size_t>(flatEnd) * 4);
    // The curl: P < x - y <= P + L, shaded, for table indices below L.
    const int64_t curlBegin = std::max(p + y + 1, int64_t{0});
    const int64_t curlEnd = std::min(p + y + rollLength + 1, w);
    for (int64_t x = curlBegin; x < curlEnd; ++x) {
      const int64_t i = x - y - p;
      if (i >= rollLength || i >= static_cast<int64_t>(length)) continue;
      const int64_t ty = y + m_secondTable[static_cast<size_t>(i)];
      const int64_t tx = p + y + m_firstTable[static_cast<size_t>(i)];
      if (ty < 0 || ty >= h || tx < 0 || tx >= w) continue;
      out[ty * w + tx] = Shaded(src[x], m_shade[static_cast<size_t>(i)]);
    }
    // The back: x - y > P + L, mirrored across the diagonal into one column.
    const int64_t tx = y + radius + p;
    if (tx < 0 || tx >= w) continue;
    // The target row x + radius - P - L must lie in [0, h).
    const int64_t backBegin = std::max({p + y + rollLength + 1, p + rollLength - radius, int64_t{0}});
    const int64_t backEnd = std::min(p + rollLength - radius + h, w);
    for (int64_t x = backBegin; x < backEnd; ++x) out[(x + radius - p - rollLength) * w + tx] = src[x];
  }
}

}  // namespace kov
