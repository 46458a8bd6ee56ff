// The seven effects: what each prepares and how each computes a frame. Every per-frame
// loop runs over tables made when the effect is prepared and writes the frame in place.
#include "player/pages/image_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <numbers>
#include <utility>

#include "imaging/image_limits.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// 64 + trunc(63 × cos(i × 2π/256)): values 1 to 127.
std::array<int32_t, 256> CosineBytes() {
  std::array<int32_t, 256> t{};
  for (int i = 0; i < 256; ++i)
    t[static_cast<size_t>(i)] = 64 + static_cast<int32_t>(63.0 * std::cos(i * kTwoPi / 256.0));
  return t;
}

// trunc(127 × f(i × 2π/256) + 128): values 1 to 255.
template <typename F>
std::array<int32_t, 256> WaveBytes(F f) {
  std::array<int32_t, 256> t{};
  for (int i = 0; i < 256; ++i)
    t[static_cast<size_t>(i)] = static_cast<int32_t>(127.0 * f(i * kTwoPi / 256.0) + 128.0);
  return t;
}

int32_t PositiveMod(int64_t v, int32_t m) {
  const int64_t r = v % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

int64_t FloorDiv(int64_t n, int32_t d) {
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// Walks scale × ((floor(n / d) + offset) mod d) along a row in which n grows by a fixed
// step of 0 or more, without a division or a product per pixel: n = q × d + r is kept in
// floor form (0 <= r < d), and only the wrapped, scaled value of q is carried.
class FloorWalk {
 public:
  FloorWalk(int64_t n, int64_t step, int32_t d, int32_t offset, int32_t scale)
      : m_d(d), m_scale(scale), m_limit(static_cast<size_t>(d) * static_cast<size_t>(scale)) {
    const int64_t q = FloorDiv(n, d);
    m_r = static_cast<int32_t>(n - q * d);
    m_u = static_cast<size_t>(PositiveMod(q + offset, d)) * static_cast<size_t>(scale);
    m_stepRemainder = static_cast<int32_t>(step % d);
    m_stepQuotient = static_cast<size_t>((step / d) % d) * static_cast<size_t>(scale);
  }
  size_t Value() const { return m_u; }
  void Advance() {
    m_r += m_stepRemainder;
    const bool carry = m_r >= m_d;
    m_r -= carry ? m_d : 0;
    m_u += m_stepQuotient + (carry ? static_cast<size_t>(m_scale) : 0);
    m_u -= m_u >= m_limit ? m_limit : 0;
  }

 private:
  int32_t m_d;
  int32_t m_scale;
  size_t m_limit;
  int32_t m_r = 0;
  size_t m_u = 0;
  int32_t m_stepRemainder = 0;
  size_t m_stepQuotient = 0;
};

// scale × ((trunc(n / d) + offset) mod d) along a row, n = n0 + j × step with a step of 0
// or more. The truncating quotient of a negative n is floor((n + d - 1) / d), so the walk
// runs in that form up to the first column where n is no longer negative, and is set up
// afresh in the plain floor form there: one division per row, no correction per pixel.
class TruncatingWalk {
 public:
  TruncatingWalk(int64_t n0, int64_t step, int32_t d, int32_t offset, int32_t scale, int32_t columns)
      : m_n0(n0),
        m_step(step),
        m_d(d),
        m_offset(offset),
        m_scale(scale),
        m_walk(n0 < 0 ? n0 + d - 1 : n0, step, d, offset, scale) {
    m_switch = columns;
    if (n0 < 0 && step > 0)
      m_switch = static_cast<int32_t>(std::min<int64_t>((-n0 + step - 1) / step, columns));
  }
  // The first column at which the walk changes its form (the row's width when none).
  int32_t Switch() const { return m_switch; }
  void SwitchAt(int32_t column) {
    m_walk = FloorWalk(m_n0 + int64_t{column} * m_step, m_step, m_d, m_offset, m_scale);
    m_switch = std::numeric_limits<int32_t>::max();
  }
  size_t Value() const { return m_walk.Value(); }
  void Advance() { m_walk.Advance(); }

 private:
  int64_t m_n0;
  int64_t m_step;
  int32_t m_d;
  int32_t m_offset;
  int32_t m_scale;
  FloorWalk m_walk;
  int32_t m_switch = 0;
};

// A point of the relief turned by the angles a, b and c (table indices) and projected
// onto a width × height picture; false behind the viewer (E >= 0) or outside.
struct ReliefProjection {
  double sinA, cosA, sinB, cosB, sinC, cosC;
  bool Project(double x, double y, double z, int32_t width, int32_t height, int32_t& column,
               int32_t& row) const {
    return ProjectTurned(x * sinC + y * cosC, x * cosC - y * sinC, z * sinB, z * cosB, width, height, column,
                         row);
  }
  // The same from the point turned by c (a, b) and Z's two products with angle b.
  bool ProjectTurned(double a, double b, double zSinB, double zCosB, int32_t width, int32_t height,
                     int32_t& column, int32_t& row) const {
    const double c = b * cosB - zSinB;
    const double d = zCosB + b * sinB;
    const double e = a * sinA + d * cosA - 1024.0;
    if (!(e < 0)) return false;
    const double k = 128.0 / e;
    const double px = k * c + static_cast<double>(width / 2);
    const double py = k * (a * cosA - d * sinA) + static_cast<double>(height / 2);
    // Truncated toward zero, so everything above -1 lands on 0; tested before the
    // conversion, which is only defined inside the int range.
    if (!(px > -1.0 && px < width && py > -1.0 && py < height)) return false;
    column = static_cast<int32_t>(px);
    row = static_cast<int32_t>(py);
    return true;
  }
};

// Projects every point of a relief map (w × h levels) whose level `accept` takes onto a
// tw × th picture and hands each one that lands inside to `plot`(row, column, map index,
// level). X and Y come by column and by row, Z is (level - 128) × depth. The products
// that repeat are made once: Z's by level, X's by column and Y's by row, each exactly as
// the projection would make it. `xSinC` and `xCosC` are room for w values.
template <typename Accept, typename Plot>
void ProjectRelief(const ReliefProjection& turn, const uint8_t* levels, int32_t w, int32_t h,
                   const double* xs, const double* ys, int64_t depth, int32_t tw, int32_t th, double* xSinC,
                   double* xCosC, Accept accept, Plot plot) {
  std::array<double, 256> zSinB, zCosB;
  for (int l = 0; l < 256; ++l) {
    const auto z = static_cast<double>((l - 128) * depth);
    zSinB[static_cast<size_t>(l)] = z * turn.sinB;
    zCosB[static_cast<size_t>(l)] = z * turn.cosB;
  }
  for (int32_t j = 0; j < w; ++j) {
    xSinC[j] = xs[j] * turn.sinC;
    xCosC[j] = xs[j] * turn.cosC;
  }
  // Locals, so that the plotting's byte stores cannot make the compiler reload them.
  const ReliefProjection t = turn;
  for (int32_t i = 0; i < h; ++i) {
    const size_t rowStart = static_cast<size_t>(i) * static_cast<size_t>(w);
    const uint8_t* level = levels + rowStart;
    const double yCosC = ys[i] * t.cosC, ySinC = ys[i] * t.sinC;
    for (int32_t j = 0; j < w; ++j) {
      const int32_t l = level[j];
      if (!accept(l)) continue;
      int32_t column = 0, row = 0;
      if (t.ProjectTurned(xSinC[j] + yCosC, xCosC[j] - ySinC, zSinB[static_cast<size_t>(l)],
                          zCosB[static_cast<size_t>(l)], tw, th, column, row))
        plot(row, column, rowStart + static_cast<size_t>(j), l);
    }
  }
}

}  // namespace

bool EffectFrame::Create(int64_t w, int64_t h) {
  Free();
  if (!ImageSizeAllowed(w, h)) return false;
  try {
    pixels.assign(static_cast<size_t>(w * h), 0);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

void EffectFrame::Free() {
  pixels.clear();
  pixels.shrink_to_fit();
  width = 0;
  height = 0;
}

std::unique_ptr<CImageEffect> CImageEffect::FromObject(const CPageObject& object, int rectWidth,
                                                       int rectHeight) {
  auto effect = std::make_unique<CImageEffect>();
  effect->m_width = std::min(object.Param(EffectFields::kEffectWidth), rectWidth);
  effect->m_height = std::min(object.Param(EffectFields::kEffectHeight), rectHeight);
  effect->m_color1 = object.Color(EffectFields::kFirstColor);
  effect->m_color2 = object.Color(EffectFields::kSecondColor);
  effect->m_type = object.Param(EffectFields::kEffectVariant);
  const COLORREF c3 = object.Color(EffectFields::kThirdColor);
  const auto hover = static_cast<uint32_t>(object.m_hoverMode);
  const auto click = static_cast<uint32_t>(object.m_clickMode);
  const uint8_t p[9] = {GetRValue(c3),
                        GetGValue(c3),
                        GetBValue(c3),
                        static_cast<uint8_t>(hover),
                        static_cast<uint8_t>(hover >> 8),
                        static_cast<uint8_t>(hover >> 16),
                        static_cast<uint8_t>(click),
                        static_cast<uint8_t>(click >> 8),
                        static_cast<uint8_t>(click >> 16)};
  for (int n = 1; n <= 9; ++n) effect->SetP(n, p[n - 1]);
  const PictureBuffer& picture = object.Picture(EffectFields::kSourcePicture);
  if (picture.HasPixels())
    effect->SetSourceImage(picture.pixels.data(), static_cast<int32_t>(picture.width),
                           static_cast<int32_t>(picture.height));
  return effect;
}

void CImageEffect::SetSourceImage(const uint8_t* pixels, int32_t width, int32_t height) {
  m_hasSource = 0;
  // A picture of no size would leave the picture effects dividing by 0.
  if (!pixels || !m_source.Create(width, height)) return;
  const size_t w = static_cast<size_t>(width);
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* src = pixels + static_cast<size_t>(height - 1 - i) * w * 3;
    uint32_t* dst = m_source.Row(i);
    for (size_t j = 0; j < w; ++j)
      dst[j] = EffectPixel(src[j * 3], src[j * 3 + 1], src[j * 3 + 2]) | 0xFF000000u;
  }
  m_hasSource = 1;
}

void CImageEffect::FreeTables() {
  m_table1 = {};
  m_table2 = {};
  m_red = {};
  m_green = {};
  m_blue = {};
  m_reliefMap = {};
  m_reliefLevel = {};
  m_cos = {};
  m_sin = {};
  m_columnX = {};
  m_rowY = {};
  m_columnSin = {};
  m_columnCos = {};
  m_rowSums = {};
  m_prepared = false;
}

void CImageEffect::Init(int32_t kind, Rand15& random) {
  FreeTables();
  m_frame.Free();
  m_kind = kind;
  bool prepared = false;
  try {
    switch (kind) {
      case kPlasma:
        prepared = InitPlasma(random);
        break;
      case kNoise:
        prepared = InitNoise(random);
        break;
      case kFire:
        prepared = InitFire();
        break;
      case kWarp:
        prepared = InitWarp(random);
        break;
      case kRelief:
        prepared = InitRelief();
        break;
      case kBump:
        prepared = InitBump();
        break;
      case kRotozoom:
        prepared = InitRotozoom();
        break;
      default:
        break;
    }
  } catch (const std::bad_alloc&) {
    prepared = false;
  }
  if (!prepared) {
    FreeTables();
    m_frame.Free();
  }
  m_prepared = prepared;
  // What the steps read is fixed here, whatever the settings say later.
  m_runType = m_type;
  m_runWidth = m_width;
  m_runHeight = m_height;
}

void CImageEffect::Step(Rand15& random) {
  if (!m_prepared) return;
  // A source replaced by none after Init leaves the picture effects nothing to read.
  if ((m_kind == kWarp || m_kind == kBump || m_kind == kRotozoom) && !m_hasSource) return;
  switch (m_kind) {
    case kPlasma:
      StepPlasma();
      break;
    case kNoise:
      StepNoise();
      break;
    case kFire:
      StepFire(random);
      break;
    case kWarp:
      StepWarp(random);
      break;
    case kRelief:
      if (m_runType >= 3 && m_runType <= 5) StepReliefGlow();
      m_a = (m_a + m_p[0]) & 1023;
      m_b = (m_b + m_p[1]) & 1023;
      m_c = (m_c + m_p[2]) & 1023;
      break;
    case kBump:
      StepBump();
      break;
    case kRotozoom:
      StepRotozoom();
      break;
    default:
      break;
  }
}

bool CImageEffect::DrawsOnTarget() const {
  return m_prepared && m_kind == kRelief && m_runType >= 0 && m_runType <= 2;
}

void CImageEffect::RandomPhases(Rand15& random) {
  auto phase = [&] { return std::min(static_cast<int32_t>(Random01(random) * 256.0), 255); };
  m_a = phase();
  m_b = phase();
  m_c = phase();
  m_d = phase();
}

// --- plasma ---

bool CImageEffect::InitPlasma(Rand15& random) {
  if (!m_frame.Create(m_width, m_height)) return false;
  m_wave = CosineBytes();
  RandomPhases(random);
  m_palette = {};
  const uint8_t c1[3] = {GetRValue(m_color1), GetGValue(m_color1), GetBValue(m_color1)};
  const uint8_t c2[3] = {GetRValue(m_color2), GetGValue(m_color2), GetBValue(m_color2)};
  auto scaled = [](const uint8_t* c, int num) {
    return EffectPixel(static_cast<uint32_t>(c[0] * num / 128), static_cast<uint32_t>(c[1] * num / 128),
                       static_cast<uint32_t>(c[2] * num / 128));
  };
  switch (m_type) {
    case 0:
      m_palette = MakeRainbowPalette();
      break;
    case 1:
      for (int k = 0; k < 256; ++k) m_palette[static_cast<size_t>(k)] = HeatColor(k);
      break;
    case 2:
      for (int k = 0; k < 256; ++k) m_palette[static_cast<size_t>(k)] = BlueShade(k);
      break;
    case 3:
      for (int k = 0; k < 256; ++k) m_palette[static_cast<size_t>(k)] = GreenShade(k);
      break;
    case 4:
      m_palette = MakeGradientPalette(m_color1, m_color2);
      break;
    case 5:
      for (int k = 0; k < 256; ++k)
        m_palette[static_cast<size_t>(k)] = k < 128 ? scaled(c1, 128 - k) : scaled(c2, k - 128);
      break;
    case 6:
      for (int k = 0; k < 256; ++k)
        m_palette[static_cast<size_t>(k)] = k < 128 ? scaled(c1, k) : scaled(c2, 256 - k);
      break;
    default:
      break;
  }
  return true;
}

void CImageEffect::StepPlasma() {
  const int32_t w = m_frame.width, h = m_frame.height;
  const uint32_t p5 = static_cast<uint32_t>(m_p[4]), p6 = static_cast<uint32_t>(m_p[5]);
  const uint32_t p7 = static_cast<uint32_t>(m_p[6]), p8 = static_cast<uint32_t>(m_p[7]);
  uint32_t c = static_cast<uint32_t>(m_c), d = static_cast<uint32_t>(m_d);
  for (int32_t i = 0; i < h; ++i) {
    uint32_t* out = m_frame.Row(i);
    uint32_t a = static_cast<uint32_t>(m_a), b = static_cast<uint32_t>(m_b);
    const int32_t rowPart = m_wave[d] + m_wave[c];
    for (int32_t j = 0; j < w; ++j) {
      out[j] = m_palette[static_cast<size_t>((m_wave[b] + m_wave[a] + rowPart) / 2)];
      a = (a + p7) & 255;
      b = (b - p8) & 255;
    }
    c = (c + p5) & 255;
    d = (d + p6) & 255;
  }
  m_a = (m_a + m_p[2]) & 255;
  m_b = (m_b + m_p[3]) & 255;
  m_d = (m_d + m_p[0]) & 255;
  m_c = (m_c + m_p[1]) & 255;
}

// --- noise layers ---

bool CImageEffect::InitNoise(Rand15& random) {
  if (!m_frame.Create(m_width, m_height)) return false;
  m_a = 255;
  m_b = 1;
  m_red.assign(65536, 0);
  m_green.assign(65536, 0);
  m_blue.assign(65536, 0);
  GenerateNoise(m_green.data(), m_p[2], m_p[3] + 2, random);
  GenerateNoise(m_blue.data(), m_p[2] + 1, m_p[3], random);
  GenerateNoise(m_red.data(), m_p[2], m_p[3], random);
  const int c1[3] = {GetRValue(m_color1), GetGValue(m_color1), GetBValue(m_color1)};
  const int c2[3] = {GetRValue(m_color2), GetGValue(m_color2), GetBValue(m_color2)};
  auto blend = [&](int ch, int m) {
    return static_cast<uint32_t>(std::trunc(c1[ch] + m * static_cast<double>(c2[ch] - c1[ch]) / 255.0));
  };
  for (int m = 0; m < 256; ++m) {
    const size_t k = static_cast<size_t>(m);
    if (m_type == 1) {
      m_palette[k] =
          EffectPixel(static_cast<uint32_t>(m * c1[0] / 255), static_cast<uint32_t>(m * c1[1] / 255),
                      static_cast<uint32_t>(m * c1[2] / 255));
    } else if (m_type == 2) {
      m_palette[k] = EffectPixel(blend(0, m), blend(1, m), blend(2, m));
    } else if (m_type == 3) {
      m_channelRed[k] = EffectPixel(blend(0, m), 0, 0);
      m_channelGreen[k] = EffectPixel(0, blend(1, m), 0);
      m_channelBlue[k] = EffectPixel(0, 0, blend(2, m));
    } else {
      m_channelRed[k] = EffectPixel(k, 0, 0);
      m_channelGreen[k] = EffectPixel(0, k, 0);
      m_channelBlue[k] = EffectPixel(0, 0, k);
    }
  }
  return true;
}

void CImageEffect::StepNoise() {
  const int32_t w = m_frame.width, h = m_frame.height;
  const bool mixed = m_runType == 1 || m_runType == 2;
  const uint32_t a = static_cast<uint32_t>(m_a), b = static_cast<uint32_t>(m_b);
  for (int32_t i = 0; i < h; ++i) {
    uint32_t* out = m_frame.Row(i);
    const uint8_t* l1 = m_red.data() + ((static_cast<uint32_t>(i) & 255) << 8);
    const uint8_t* l2 = m_green.data() + (((static_cast<uint32_t>(i) + b) & 255) << 8);
    const uint8_t* l3 = m_blue.data() + ((static_cast<uint32_t>(i) & 255) << 8);
    for (int32_t j = 0; j < w; ++j) {
      const uint32_t uj = static_cast<uint32_t>(j);
      const uint32_t g1 = l1[uj & 255], g2 = l2[(uj + a) & 255], g3 = l3[(uj + b) & 255];
      out[j] =
          mixed ? m_palette[(g1 + g2 + g3) / 3] : m_channelRed[g3] | m_channelGreen[g2] | m_channelBlue[g1];
    }
  }
  auto wrap = [](int32_t v) { return v > 256 ? v - 256 : v < 0 ? v + 256 : v; };
  m_b = wrap(m_b + m_p[0]);
  m_a = wrap(m_a + m_p[1]);
}

// --- fire ---

bool CImageEffect::InitFire() {
  m_palette = m_type == 0   ? MakeFirePalette()
              : m_type == 1 ? MakeGradientPalette(m_color1, m_color2)
                            : MakeEmberPalette();
  if (!m_frame.Create(m_width, m_height)) return false;
  const size_t cells = static_cast<size_t>(m_height + 6) * static_cast<size_t>(m_width);
  m_table1.assign(cells, 0);
  m_table2.assign(cells, 0);
  m_p[2] = 2;
  return true;
}

void CImageEffect::StepFire(Rand15& random) {
  const int32_t w = m_frame.width, h = m_frame.height;
  const size_t sw = static_cast<size_t>(w);
  uint8_t* prev = m_table2.data();
  uint8_t* cur = m_table1.data();
  for (int row = 0; row < 2; ++row) {
    uint8_t* fuel = prev + static_cast<size_t>(h + 4 + row) * sw;
    const int32_t chance = m_p[static_cast<size_t>(row)];
    for (size_t x = 0; x < sw; ++x)
      fuel[x] = static_cast<int32_t>(Random01(random) * 16.0) <= chance ? 255 : 0;
  }
  const int32_t cooling = m_p[2];
  const uint32_t edge = m_palette[0];
  for (int32_t c = h + 4; c >= 1; --c) {
    const uint8_t* above = prev + static_cast<size_t>(c - 1) * sw;
    const uint8_t* here = prev + static_cast<size_t>(c) * sw;
    const uint8_t* below = prev + static_cast<size_t>(c + 1) * sw;
    uint8_t* out = cur + static_cast<size_t>(c - 1) * sw;
    // Rows from the height down only feed the rows above them: on screen the lowest row
    // ends up showing row height - 1, which is written last.
    uint32_t* screen = c - 1 < h ? m_frame.Row(h - c) : nullptr;
    for (int32_t x = 1; x < w - 1; ++x) {
      int32_t v = (above[x] + here[x - 1] + here[x + 1] + below[x - 1] + below[x + 1]) / 5;
      if (v > cooling) v -= cooling;
      out[x] = static_cast<uint8_t>(v);
      if (screen) screen[x] = m_palette[static_cast<size_t>(v)];
    }
    if (screen) {
      screen[0] = edge;
      screen[w - 1] = edge;
    }
  }
  std::swap(m_table1, m_table2);
}

// --- picture warp ---

bool CImageEffect::InitWarp(Rand15& random) {
  if (!m_hasSource) return false;
  m_width = m_source.width;
  m_height = m_source.height;
  if (!m_frame.Create(m_width, m_height)) return false;
  m_wave = CosineBytes();
  RandomPhases(random);
  return true;
}

void CImageEffect::StepWarp(Rand15& random) {
  const int32_t w = m_frame.width, h = m_frame.height;
  const uint32_t p5 = static_cast<uint32_t>(m_p[4]), p6 = static_cast<uint32_t>(m_p[5]);
  const uint32_t p7 = static_cast<uint32_t>(m_p[6]), p8 = static_cast<uint32_t>(m_p[7]);
  const uint32_t* src = m_source.pixels.data();
  const uint32_t sw = static_cast<uint32_t>(m_source.width), sh = static_cast<uint32_t>(m_source.height);
  uint32_t c = static_cast<uint32_t>(m_c), d = static_cast<uint32_t>(m_d);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* out = m_frame.Row(y);
    uint32_t a = static_cast<uint32_t>(m_a), b = static_cast<uint32_t>(m_b);
    const int32_t s = (m_wave[d] + m_wave[c]) & ~1;
    const int32_t rowPart = m_wave[static_cast<size_t>(y & 255)] - 128;
    for (int32_t x = 0; x < w; ++x) {
      // Always positive: at least 4 × 128 + 3 - 128.
      const auto v = static_cast<uint32_t>((s + 2 * m_wave[static_cast<size_t>(x & 255)]) * 128 + m_wave[b] +
                                           m_wave[a] + rowPart);
      const uint32_t row = ((v >> 8) * sh) >> 8;
      const uint32_t column = ((v & 255) * sw) >> 8;
      out[x] = src[row * sw + column];
      a = (a + p7) & 255;
      b = (b - p8) & 255;
    }
    c = (c + p5) & 255;
    d = (d + p6) & 255;
  }
  if (Random01(random) * 100.0 > 98.0) m_p[3] = -m_p[3];
  m_a += m_p[2];
  m_b += m_p[3];
  if (Random01(random) * 100.0 > 98.0) m_p[1] = -m_p[1];
  m_a &= 255;
  m_b &= 255;
  m_d = (m_d + m_p[1]) & 255;
  m_c = (m_c + m_p[0]) & 255;
}

// --- 3-D relief ---

bool CImageEffect::InitRelief() {
  if (!m_hasSource) return false;
  const int32_t w = m_width, h = m_height;
  if (!ImageSizeAllowed(w, h)) return false;
  m_cos.resize(1024);
  m_sin.resize(1024);
  for (int i = 0; i < 1024; ++i) {
    m_cos[static_cast<size_t>(i)] = std::cos(i * kTwoPi / 1024.0);
    m_sin[static_cast<size_t>(i)] = std::sin(i * kTwoPi / 1024.0);
  }
  const size_t points = static_cast<size_t>(w) * static_cast<size_t>(h);
  m_reliefMap.resize(points);
  m_reliefLevel.resize(points);
  const double sw = m_source.width, sh = m_source.height;
  for (int32_t i = 0; i < h; ++i) {
    const auto row = static_cast<int32_t>(std::clamp(std::trunc(sh - sh * i / h - 1.0), 0.0, sh - 1.0));
    const uint32_t* src = m_source.Row(row);
    for (int32_t j = 0; j < w; ++j) {
      const auto column = static_cast<int32_t>(std::clamp(std::trunc(sw - sw * j / w - 1.0), 0.0, sw - 1.0));
      const uint32_t colour = src[column] & 0xFFFFFF;
      const size_t at = static_cast<size_t>(i) * static_cast<size_t>(w) + static_cast<size_t>(j);
      m_reliefMap[at] = colour;
      m_reliefLevel[at] =
          static_cast<uint8_t>(((colour & 0xFF) + ((colour >> 8) & 0xFF) + (colour >> 16)) / 3);
    }
  }
  if (m_type >= 3 && m_type <= 5) {
    m_table1.assign(points, 0);
    m_columnX.assign(static_cast<size_t>(w), 0.0);
    m_rowY.assign(static_cast<size_t>(h), 0.0);
    m_columnSin.assign(static_cast<size_t>(w), 0.0);
    m_columnCos.assign(static_cast<size_t>(w), 0.0);
    m_rowSums.assign(static_cast<size_t>(w) * 2, 0);
    if (m_type == 3) {
      m_palette = MakeFirePalette();
    } else if (m_type == 4) {
      m_palette = MakeGradientPalette(m_color1, m_color2);
    } else {
      for (int k = 0; k < 256; ++k) m_palette[static_cast<size_t>(k)] = HeatColor(k);
    }
    if (!m_frame.Create(w, h)) return false;
  } else if (m_type == 0) {
    m_palette = MakeGradientPalette(m_color1, m_color2);
  }
  m_a = m_b = m_c = 0;
  m_p[3] = std::max(m_p[3], 1);
  return true;
}

void CImageEffect::StepReliefGlow() {
  const int32_t w = m_runWidth, h = m_runHeight;
  uint8_t* glow = m_table1.data();
  const ReliefProjection turn{m_sin[static_cast<size_t>(m_a)], m_cos[static_cast<size_t>(m_a)],
                              m_sin[static_cast<size_t>(m_b)], m_cos[static_cast<size_t>(m_b)],
                              m_sin[static_cast<size_t>(m_c)], m_cos[static_cast<size_t>(m_c)]};
  const int64_t depth = (int64_t{m_p[3]} * w / 2) / 255;
  double* xs = m_columnX.data();
  double* ys = m_rowY.data();
  for (int32_t j = 0; j < w; ++j) xs[j] = 6.0 * j - 6.0 * (w / 2);
  for (int32_t i = 0; i < h; ++i) ys[i] = 6.0 * i - 6.0 * (h / 2);
  const size_t sw = static_cast<size_t>(w);
  ProjectRelief(
      turn, m_reliefLevel.data(), w, h, xs, ys, depth, w, h, m_columnSin.data(), m_columnCos.data(),
      [](int32_t l) { return l > 3; },
      [&](int32_t row, int32_t column, size_t, int32_t l) {
        glow[static_cast<size_t>(row) * sw + static_cast<size_t>(column)] = static_cast<uint8_t>(l);
      });
  // The smoothing works in place, so each cell sees its upper and left neighbours
  // already smoothed. The last column's right neighbour is the next row's first cell.
  const int32_t fade = std::clamp(m_p[4], 0, 255);
  std::array<uint8_t, 5 * 255 + 1> smoothed;
  for (size_t sum = 0; sum < smoothed.size(); ++sum)
    smoothed[sum] = static_cast<uint8_t>(std::max(static_cast<int32_t>(sum) / 5 - fade, 0));
  // Each cell needs its left neighbour just smoothed, which makes a row one long chain;
  // two rows run side by side, the lower one a column behind, since a cell also needs the
  // smoothed cell above it. What does not wait on the chain is summed first.
  uint16_t* sums = m_rowSums.data();
  uint16_t* lowerSums = m_rowSums.data() + sw;
  const uint32_t* palette = m_palette.data();
  for (int32_t i = 1; i < h - 1; i += 2) {
    uint32_t* out = m_frame.Row(i);
    uint8_t* here = glow + static_cast<size_t>(i) * sw;
    const uint8_t* up = here - sw;
    uint8_t* lower = here + sw;
    for (size_t j = 1; j < sw; ++j) sums[j] = static_cast<uint16_t>(up[j] + lower[j] + here[j + 1] + here[j]);
    uint32_t left = here[0];
    if (i + 1 >= h - 1) {
      for (size_t j = 1; j < sw; ++j) {
        const uint8_t v = smoothed[sums[j] + left];
        here[j] = v;
        out[j] = palette[v];
        left = v;
      }
      break;
    }
    // The lower row's sums without the cell above, which the upper row is yet to smooth.
    const uint8_t* below = lower + sw;
    for (size_t j = 1; j < sw; ++j) lowerSums[j] = static_cast<uint16_t>(below[j] + lower[j + 1] + lower[j]);
    uint32_t* lowerOut = m_frame.Row(i + 1);
    uint32_t lowerLeft = lower[0];
    uint32_t previous = 0;  // the upper row's cell just smoothed, above the lower row's next
    for (size_t j = 1; j < sw; ++j) {
      const uint8_t v = smoothed[sums[j] + left];
      here[j] = v;
      out[j] = palette[v];
      left = v;
      if (j > 1) {
        const uint8_t u = smoothed[lowerSums[j - 1] + previous + lowerLeft];
        lower[j - 1] = u;
        lowerOut[j - 1] = palette[u];
        lowerLeft = u;
      }
      previous = v;
    }
    if (sw > 1) {
      const uint8_t u = smoothed[lowerSums[sw - 1] + previous + lowerLeft];
      lower[sw - 1] = u;
      lowerOut[sw - 1] = palette[u];
    }
  }
  const uint32_t edge = m_palette[0];
  for (int32_t i = 0; i < h; ++i) {
    uint32_t* out = m_frame.Row(i);
    uint8_t* g = glow + static_cast<size_t>(i) * sw;
    if (i == 0 || i == h - 1) {
      std::fill(out, out + w, edge);
      std::fill(g, g + w, uint8_t{0});
    } else {
      out[0] = out[w - 1] = edge;
      g[0] = g[w - 1] = 0;
    }
  }
}

void CImageEffect::DrawRelief(EffectFrame& target) const {
  if (!DrawsOnTarget() || target.IsEmpty()) return;
  const int32_t w = m_runWidth, h = m_runHeight;
  const int64_t tw = target.width, th = target.height;
  const int64_t kx = tw * 1275 / w, ky = th * 1275 / h;
  const int64_t depth = (int64_t{m_p[3]} * 150 / 2) / 255;
  const ReliefProjection turn{m_sin[static_cast<size_t>(m_a)], m_cos[static_cast<size_t>(m_a)],
                              m_sin[static_cast<size_t>(m_b)], m_cos[static_cast<size_t>(m_b)],
                              m_sin[static_cast<size_t>(m_c)], m_cos[static_cast<size_t>(m_c)]};
  // Room for the per-column and per-row values; a paint's worth, not a frame's.
  std::vector<double> xs(static_cast<size_t>(w)), ys(static_cast<size_t>(h)), xSinC(xs.size()),
      xCosC(xs.size());
  for (int32_t j = 0; j < w; ++j)
    xs[static_cast<size_t>(j)] = static_cast<double>((j * kx - (w / 2) * kx) / 255);
  for (int32_t i = 0; i < h; ++i)
    ys[static_cast<size_t>(i)] = static_cast<double>((i * ky - (h / 2) * ky) / 255);
  const bool ownColours = m_runType != 0;
  const bool dropBright = m_runType == 2;
  ProjectRelief(
      turn, m_reliefLevel.data(), w, h, xs.data(), ys.data(), depth, target.width, target.height,
      xSinC.data(), xCosC.data(), [dropBright](int32_t l) { return dropBright ? l < 254 : l > 3; },
      [&](int32_t row, int32_t column, size_t at, int32_t l) {
        target.Row(row)[static_cast<size_t>(column)] =
            ownColours ? m_reliefMap[at] : m_palette[static_cast<size_t>(l)];
      });
}

// --- bump lighting ---

bool CImageEffect::InitBump() {
  if (!m_hasSource) return false;
  m_width = m_source.width;
  m_height = m_source.height;
  if (!m_frame.Create(m_width, m_height)) return false;
  m_red.resize(m_source.pixels.size());
  for (size_t k = 0; k < m_source.pixels.size(); ++k) {
    const uint32_t p = m_source.pixels[k];
    m_red[k] = static_cast<uint8_t>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) + (p >> 24)) / 4);
  }
  m_green.resize(65536);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const double dx = (x - 128) / 128.0, dy = (y - 128) / 128.0;
      m_green[static_cast<size_t>(y * 256 + x)] =
          static_cast<uint8_t>(255.0 * std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy)));
    }
  }
  m_wave = WaveBytes([](double t) { return std::cos(t); });
  m_a = m_b = 0;
  return true;
}

void CImageEffect::StepBump() {
  const int32_t w = m_frame.width, h = m_frame.height;
  if (m_source.width != w || m_source.height != h) return;
  const size_t sw = static_cast<size_t>(w);
  const uint8_t* height = m_red.data();
  const uint8_t* light = m_green.data();
  const int32_t la = m_wave[static_cast<size_t>(m_a)], lb = m_wave[static_cast<size_t>(m_b)];
  for (int32_t i = 0; i < h; ++i) {
    const uint32_t* src = m_source.Row(i);
    uint32_t* out = m_frame.Row(i);
    const uint8_t* hereRow = height + static_cast<size_t>(i) * sw;
    // A neighbour outside the picture is the pixel itself.
    const uint8_t* belowRow = i + 1 < h ? hereRow + sw : hereRow;
    const uint8_t* aboveRow = i > 0 ? hereRow - sw : hereRow;
    const int32_t ny0 = lb + h / 2 - i - 1;
    const int32_t nx0 = la + w / 2 - 1;
    auto pixel = [&](int32_t j, int32_t left, int32_t right) {
      int32_t nx = hereRow[right] - hereRow[left] + nx0 - j;
      int32_t ny = belowRow[j] - aboveRow[j] + ny0;
      nx = static_cast<uint32_t>(nx) > 255 ? 0 : nx;
      ny = static_cast<uint32_t>(ny) > 255 ? 0 : ny;
      const uint32_t l = light[(ny << 8) | nx];
      const uint32_t p = src[j];
      // Red and blue scale together: each product stays within its 16 bits.
      out[j] = ((((p & 0xFF00FF) * l) >> 8) & 0xFF00FF) | ((((p & 0xFF00) * l) >> 8) & 0xFF00);
    };
    if (w == 1) {
      pixel(0, 0, 0);
      continue;
    }
    pixel(0, 0, 1);
    for (int32_t j = 1; j < w - 1; ++j) pixel(j, j - 1, j + 1);
    pixel(w - 1, w - 2, w - 1);
  }
  m_a += m_p[0];
  m_b += m_p[1];
  if (m_a >= 256 || m_a < 0) m_a = 0;
  if (m_b >= 256 || m_b < 0) m_b = 0;
}

// --- rotozoom ---

bool CImageEffect::InitRotozoom() {
  if (!m_hasSource) return false;
  if (!m_frame.Create(m_width, m_height)) return false;
  m_wave = WaveBytes([](double t) { return std::cos(t); });
  m_wave2 = WaveBytes([](double t) { return std::sin(t); });
  m_a = 0;
  return true;
}

void CImageEffect::StepRotozoom() {
  const int32_t w = m_frame.width, h = m_frame.height;
  const int32_t sw = m_source.width, sh = m_source.height;
  const uint32_t* src = m_source.pixels.data();
  const int32_t s = m_wave2[static_cast<size_t>(m_a)], c = m_wave[static_cast<size_t>(m_a)];
  const int64_t z = m_wave[static_cast<size_t>(s)] + c, t = m_wave2[static_cast<size_t>(s)];
  const int32_t e = 2 * c - 256, f = 2 * s - 256;
  for (int32_t i = 0; i < h; ++i) {
    uint32_t* out = m_frame.Row(i);
    const int64_t di = i - h / 2, dj = -(w / 2);
    // Along the row the first numerator grows by z and the second by t, both positive.
    // The column, and the row as the offset of its first pixel.
    TruncatingWalk u(dj * z - di * t, z, sw, e, 1, w);
    TruncatingWalk v(di * z + dj * t, t, sh, f, sw, w);
    int32_t j = 0;
    while (j < w) {
      const int32_t end = std::min({w, u.Switch(), v.Switch()});
      for (; j < end; ++j) {
        out[j] = src[v.Value() + u.Value()];
        u.Advance();
        v.Advance();
      }
      if (j == w) break;
      if (j == u.Switch()) u.SwitchAt(j);
      if (j == v.Switch()) v.SwitchAt(j);
    }
  }
  m_a = m_a >= 255 ? 0 : m_a + 1;
}

}  // namespace kov
