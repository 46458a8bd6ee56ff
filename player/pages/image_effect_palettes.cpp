// The effects' colour ramps, the HSL conversion behind several of them, and the random
// helpers with the noise generator that the noise layers are made from.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "player/pages/image_effect.h"

namespace kov {

namespace {

uint32_t Channel(double unit) {
  // Truncated, as the ramps are defined; a sum just above 1 stays white.
  const double v = std::trunc(unit * 255.0);
  return v <= 0 ? 0u : v >= 255 ? 255u : static_cast<uint32_t>(v);
}

uint32_t Clamp255(int v) {
  return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

uint32_t ColorPixel(COLORREF c) {
  return EffectPixel(GetRValue(c), GetGValue(c), GetBValue(c));
}

// exp(-|(x × c)^n|)
double Bell(double x, double c, int n) {
  // The result is 1 at x = 0 and falls to 1/e where |x × c| = 1, so 1/c is the bell's half-width.
  // The absolute value keeps odd n from growing on one side.
  return std::exp(-std::fabs(std::pow(x * c, n)));
}

}  // namespace

double CImageEffect::Random01(Rand15& random) {
  return random.Next() * (1.0 / 32767.0);
}

// Takes one random draw. The halving is an integer division, so r = 5 spans v - 2 to v + 3. The
// sum is 64-bit so that it cannot overflow before the clamp.
int CImageEffect::Jitter(int v, int r, Rand15& random) {
  const int64_t jittered = int64_t{v} + static_cast<int64_t>(Random01(random) * r) - r / 2;
  return static_cast<int>(std::clamp<int64_t>(jittered, 0, 255));
}

COLORREF CImageEffect::HslToRgb(double h, double s, double l) {
  // v is the largest channel and m below the smallest; the third lies between them. For h = 0.25,
  // s = 1, l = 0.5: v = 1, m = 0, sextant 1, fraction 0.5, so red is 0.5 and the bytes are 127,
  // 255, 0.
  const double v = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  // Black leaves here, before the division by v.
  if (v <= 0) return 0;
  const double m = l + l - v;
  const double sv = (v - m) / v;
  const double sixths = h * 6.0;
  const int sextant = static_cast<int>(sixths);
  const double fraction = sixths - sextant;
  const double vsf = v * sv * fraction;
  const double rising = m + vsf;
  const double falling = v - vsf;
  double r = 0, g = 0, b = 0;
  // A hue of 1 gives sextant 6 and wraps to 0, the same red as hue 0; adding 6 keeps a negative
  // remainder out of the default case.
  switch (((sextant % 6) + 6) % 6) {
    case 0:
      r = v, g = rising, b = m;
      break;
    case 1:
      r = falling, g = v, b = m;
      break;
    case 2:
      r = m, g = v, b = rising;
      break;
    case 3:
      r = m, g = falling, b = v;
      break;
    case 4:
      r = rising, g = m, b = v;
      break;
    default:
      r = v, g = m, b = falling;
      break;
  }
  return MakeRgb(static_cast<uint8_t>(Channel(r)), static_cast<uint8_t>(Channel(g)),
                 static_cast<uint8_t>(Channel(b)));
}

EffectPalette CImageEffect::MakeGradientPalette(COLORREF from, COLORREF to) {
  // Each channel walks from one end to the other in equal floating-point steps.
  const uint8_t ends[2][3] = {{GetRValue(from), GetGValue(from), GetBValue(from)},
                              {GetRValue(to), GetGValue(to), GetBValue(to)}};
  double value[3], step[3];
  for (int ch = 0; ch < 3; ++ch) {
    value[ch] = ends[0][ch];
    step[ch] = (static_cast<double>(ends[1][ch]) - ends[0][ch]) / 255.0;
  }
  EffectPalette palette{};
  for (int k = 0; k < 256; ++k) {
    uint32_t c[3];
    for (int ch = 0; ch < 3; ++ch) {
      // Stored before the step is added, so entry 0 is exactly `from`. Fractions are dropped: from
      // 0 to 100, entry 128 is 50.19 and becomes 50.
      c[ch] = Clamp255(static_cast<int>(value[ch]));
      value[ch] += step[ch];
    }
    palette[static_cast<size_t>(k)] = EffectPixel(c[0], c[1], c[2]);
  }
  return palette;
}

EffectPalette CImageEffect::MakeRainbowPalette() {
  EffectPalette palette{};
  for (int k = 0; k < 256; ++k) {
    // The hue falls from 5/6 to 0 and stops short of a full circle, so the two ends differ: after
    // the swap below, level 0 is magenta and level 255 blue.
    const COLORREF c = HslToRgb((1.0 - k / 255.0) * 5.0 / 6.0, 1.0, 0.5);
    // The ramp runs from blue to red: the conversion's red is the blue channel.
    palette[static_cast<size_t>(k)] = EffectPixel(GetBValue(c), GetGValue(c), GetRValue(c));
  }
  return palette;
}

// Only the lightness follows the level: 0 is black, the middle levels show the hue most strongly,
// and the top ones fade towards white.
uint32_t CImageEffect::BlueShade(int level) {
  return ColorPixel(HslToRgb(2.0 / 3.0, 2.0 / 3.0, level / 255.0));
}

uint32_t CImageEffect::GreenShade(int level) {
  return ColorPixel(HslToRgb(1.0 / 3.0, 2.0 / 3.0, level / 255.0));
}

uint32_t CImageEffect::HeatColor(int level) {
  const double b = level / 255.0;
  // Held at full above 0.9, where the bell would sink to 209 at level 255 and tint the white end.
  const double green = b > 0.9 ? 1.0 : Bell(b - 0.8, 10.0 / 3.0, 4);
  double red = Bell(b - 0.5, 10.0 / 3.0, 4);
  double blue = b < 0.2 ? Bell(0.2 - b, 20.0 / 3.0, 4) : Bell(b - 0.2, 10.0 / 3.0, 4);
  // The glow lifts red and blue, whose own bells have faded by here, so that level 255 is white.
  // Sums above 1 are cut off by Channel.
  if (b > 0.8) {
    const double glow = Bell(1.0 - b, 9.523809523809524, 3);
    red += glow;
    blue += glow;
  }
  return EffectPixel(Channel(red), Channel(green), Channel(blue));
}

// The clamps make the channels rise in turn, 85 levels each: black, red, yellow, white. Level 100
// gives 255, 45, 0.
EffectPalette CImageEffect::MakeFirePalette() {
  EffectPalette palette{};
  for (int k = 0; k < 256; ++k)
    palette[static_cast<size_t>(k)] =
        EffectPixel(Clamp255(3 * k), Clamp255(3 * (k - 85)), Clamp255(3 * (k - 170)));
  return palette;
}

EffectPalette CImageEffect::MakeEmberPalette() {
  EffectPalette palette{};
  auto set = [&](int k, int r, int g, int b) {
    // The mask turns negative values into high bytes: green -48 at entry 96 becomes 208, following
    // 204 at entry 95. Entries 0 to 31 are not set and stay black.
    palette[static_cast<size_t>(k)] = EffectPixel(
        static_cast<uint32_t>(r) & 0xFF, static_cast<uint32_t>(g) & 0xFF, static_cast<uint32_t>(b) & 0xFF);
  };
  for (int i = 0; i < 16; ++i) set(32 + i, 2 * i, 2 * i, 4 * i);
  for (int i = 0; i < 16; ++i) set(48 + i, 6 * i + 32, 3 * i + 32, i + 64);
  for (int i = 0; i < 32; ++i) set(64 + i, 128 + 127 * i / 32, 4 * i + 80, 3 * i + 80);
  // Green and blue wrap around a byte here: the ramp's second half starts dark again.
  for (int i = 0; i < 32; ++i) set(96 + i, 255, 47 * i / 32 - 48, 79 * i / 32 - 80);
  for (int k = 128; k < 256; ++k) set(k, 255, 255, 255);
  return palette;
}

void CImageEffect::GenerateNoise(uint8_t* layer, int scale, int base, Rand15& random) {
  // The masks join opposite edges, so row or column 256 is 0 again and the layer tiles without a
  // seam. The layer must hold 65536 bytes.
  auto at = [layer](int y, int x) -> uint8_t& { return layer[((y & 255) << 8) | (x & 255)]; };
  // Large squares go first because each pass reads corners that earlier passes wrote. At d = 256
  // all four corners are cell (0, 0), which is never written here, so the caller's value there
  // seeds the layer.
  for (int d = 256; d >= 2; d /= 2) {
    const int half = d / 2;
    // With a positive scale the spread shrinks with the square: scale 1 and base 4 give 260 at d =
    // 256 but 6 at d = 2.
    const int r = base + scale * d;
    for (int y = 0; y < 256; y += d) {
      for (int x = 0; x < 256; x += d) {
        const int tl = at(y, x), tr = at(y, x + d), bl = at(y + d, x), br = at(y + d, x + d);
        // Each Jitter call advances the shared generator, so changing the order or number of these
        // writes changes the layer and the numbers drawn after it. Some edge midpoints are written
        // twice, and the later value stays.
        at(y + half, x + half) = static_cast<uint8_t>(Jitter((tl + tr + bl + br) / 4, r, random));
        if (y == 0) at(y + half, x) = static_cast<uint8_t>(Jitter((tl + bl) / 2, r, random));
        if (x == 0) at(y, x + half) = static_cast<uint8_t>(Jitter((tl + tr) / 2, r, random));
        at(y + d, x + half) = static_cast<uint8_t>(Jitter((bl + br) / 2, r, random));
        at(y + half, x + d) = static_cast<uint8_t>(Jitter((tr + br) / 2, r, random));
      }
    }
  }
}

}  // namespace kov
