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

}  // namespace

void CTransitionEngine::SetupExplosion() {
  // The remainders by h / 2 and 2 × w would divide by 0.
  if (m_height < 2 || m_width < 1) return;
  const size_t count = m_old.PixelCount();
  m_firstTable.resize(count);
  m_secondTable.resize(count);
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
  const int32_t* noise = m_firstTable.data();
  const uint32_t* oldPixels = m_old.Pixels();
  const uint32_t* newPixels = m_new.Pixels();
  uint32_t* out = m_output.Pixels();
  const size_t count = m_output.PixelCount();
  for (size_t i = 0; i < count; ++i) {
    const int32_t g = noise[i];
    const uint32_t source = g < level - 30   ? newPixels[i]
                            : g < level - 20 ? kDarkRed
                            : g < level - 10 ? kYellow
                            : g < level      ? kOrange
                                             : oldPixels[i];
    out[i] = (out[i] & ~kColourBytes) | (source & kColourBytes);
  }
}

void CTransitionEngine::DrawExplosion(double progress) {
  const size_t count = m_output.PixelCount();
  if (count == 0 || m_firstTable.size() != count || m_secondTable.size() != count) return;
  std::memcpy(m_output.Bits(), m_new.Bits(), m_output.ByteSize());
  const int64_t q = static_cast<int64_t>(progress * 1024.0);
  const int64_t q2 = q * q;
  const int32_t w = m_width;
  const int32_t h = m_height;
  const uint32_t* oldPixels = m_old.Pixels();
  uint32_t* out = m_output.Pixels();
  const bool turned = m_type == 15;
  size_t i = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x, ++i) {
      const int64_t tx = x + (m_secondTable[i] - int64_t{x}) * q2 / 1048576;
      const int64_t ty = y + (m_firstTable[i] - int64_t{y}) * q2 / 1048576;
      if (tx < 0 || tx >= w || ty < 0 || ty >= h) continue;
      if (turned) {
        out[static_cast<size_t>(h - 1 - ty) * w + static_cast<size_t>(w - 1 - tx)] = oldPixels[count - 1 - i];
      } else {
        out[static_cast<size_t>(ty) * w + static_cast<size_t>(tx)] = oldPixels[i];
      }
    }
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
