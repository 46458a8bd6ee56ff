// CImageEffect, the animated picture of an EFFECT object: plasma, moving noise layers,
// fire, a warped picture, a turning 3-D relief of a picture, bump lighting and rotozoom.
// Frames are computed here without Qt into 32-bit pictures in the DIB layout the drawing
// side puts on a device context in one call; only Draw (kov_pages_draw) touches a Dc.
// Random numbers come from the program's one Rand15, the generator the scripts share,
// handed in by the caller.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/colorref.h"
#include "platform/base/rand15.h"
#include "player/pages/object_companions.h"

namespace kov {

class CPageObject;
class Dc;

static_assert(std::endian::native == std::endian::little, "frame pixels are stored as B, G, R, X bytes");

// One frame pixel: the bytes blue, green, red and a fourth byte, in memory order.
constexpr uint32_t EffectPixel(uint32_t red, uint32_t green, uint32_t blue) {
  return (blue & 0xFF) | ((green & 0xFF) << 8) | ((red & 0xFF) << 16);
}
constexpr COLORREF EffectPixelColor(uint32_t pixel) {
  return MakeRgb(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                 static_cast<uint8_t>(pixel));
}

// A 32-bit picture in the DIB layout: width × height pixels, rows of width pixels with
// no gap, the first row in memory the bottom row on screen.
struct EffectFrame {
  std::vector<uint32_t> pixels;
  int32_t width = 0;
  int32_t height = 0;

  bool IsEmpty() const { return pixels.empty(); }
  // A zeroed frame; false, and empty, when the size is not a picture size or the memory
  // cannot be had.
  bool Create(int64_t w, int64_t h);
  void Free();
  uint32_t* Row(int32_t i) { return pixels.data() + static_cast<size_t>(i) * static_cast<size_t>(width); }
  const uint32_t* Row(int32_t i) const {
    return pixels.data() + static_cast<size_t>(i) * static_cast<size_t>(width);
  }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(pixels.data()); }
  size_t ByteSize() const { return pixels.size() * 4; }
};

// 256 levels to frame pixels.
using EffectPalette = std::array<uint32_t, 256>;

class CImageEffect : public IImageEffect {
 public:
  enum Kind : int32_t {
    kPlasma = 0,
    kNoise = 1,
    kFire = 2,
    kWarp = 3,
    kRelief = 4,
    kBump = 5,
    kRotozoom = 6,
  };

  CImageEffect() = default;
  ~CImageEffect() override = default;
  CImageEffect(const CImageEffect&) = delete;
  CImageEffect& operator=(const CImageEffect&) = delete;

  // The settings of an EFFECT object whose rectangle (as drawn) is `rect`: sizes at most
  // the rectangle's, colours 1 and 2, the type, p1 to p9 from colour 3 and the hover and
  // click mode words, and picture 1 as the source. Not yet initialised.
  static std::unique_ptr<CImageEffect> FromObject(const CPageObject& object, int rectWidth, int rectHeight);

  // A copy of a library picture (R, G, B, rows top first). A picture without pixels, or
  // of a size that is not a picture size, counts as none.
  void SetSourceImage(const uint8_t* pixels, int32_t width, int32_t height);
  // Frees what the last kind made and prepares `kind`. A kind outside 0 to 6, a picture
  // kind without a source, or a frame size that is not a picture size prepares nothing,
  // and nothing is drawn.
  void Init(int32_t kind, Rand15& random);
  void FreeTables();
  // The next frame.
  void Step(Rand15& random) override;
  // Puts the frame at (x, y) in its own size, or stretched to w × h; the relief's drawing
  // types draw themselves over what the context shows there (kov_pages_draw).
  void Draw(Dc& dc, int x, int y, int w, int h);
  // The relief's drawing types on a copy of the target area (W × H, the DIB layout).
  void DrawRelief(EffectFrame& target) const;
  // True when the effect draws itself onto the target instead of putting its frame.
  bool DrawsOnTarget() const;

  const EffectFrame& Frame() const { return m_frame; }
  bool IsPrepared() const { return m_prepared; }
  int32_t KindValue() const { return m_kind; }
  bool HasSource() const { return m_hasSource != 0; }
  const EffectFrame& Source() const { return m_source; }
  const EffectPalette& Palette() const { return m_palette; }
  // Phases a, b, c, d (angles a, b, c for the relief).
  std::array<int32_t, 4> Phases() const { return {m_a, m_b, m_c, m_d}; }
  // The fire's buffers of (height + 6) rows of width levels: 0 the levels of the frame
  // last computed, 1 the other one, which holds the fuel that frame burnt.
  const std::vector<uint8_t>& FireLevels(int buffer) const { return buffer == 0 ? m_table2 : m_table1; }
  // The noise layers 1 to 3 (256 × 256 each, row-major).
  const std::vector<uint8_t>& NoiseLayer(int n) const { return n == 1 ? m_red : n == 2 ? m_green : m_blue; }

  // p1 to p9: speeds and amounts, bytes as the object gives them.
  int32_t P(int n) const { return m_p.at(static_cast<size_t>(n - 1)); }
  void SetP(int n, uint8_t value) { m_p.at(static_cast<size_t>(n - 1)) = value; }

  // The settings. Init reads them; kinds 3 and 5 set the size to the source's.
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_type = 0;
  COLORREF m_color1 = 0;
  COLORREF m_color2 = 0;

  // rand() / 32767, in [0, 1].
  static double Random01(Rand15& random);
  // v + trunc(rnd × r) - r / 2, limited to 0..255.
  static int Jitter(int v, int r, Rand15& random);
  // h, s, l in [0, 1]; the channels × 255, truncated.
  static COLORREF HslToRgb(double h, double s, double l);
  static EffectPalette MakeGradientPalette(COLORREF from, COLORREF to);
  static EffectPalette MakeRainbowPalette();
  static uint32_t BlueShade(int level);
  static uint32_t GreenShade(int level);
  static uint32_t HeatColor(int level);
  static EffectPalette MakeFirePalette();
  static EffectPalette MakeEmberPalette();
  // Toroidal midpoint displacement over a 256 × 256 layer.
  static void GenerateNoise(uint8_t* layer, int scale, int base, Rand15& random);

 private:
  bool InitPlasma(Rand15& random);
  bool InitNoise(Rand15& random);
  bool InitFire();
  bool InitWarp(Rand15& random);
  bool InitRelief();
  bool InitBump();
  bool InitRotozoom();
  void StepPlasma();
  void StepNoise();
  void StepFire(Rand15& random);
  void StepWarp(Rand15& random);
  void StepReliefGlow();
  void StepBump();
  void StepRotozoom();
  void RandomPhases(Rand15& random);

  EffectFrame m_frame;
  EffectFrame m_source;
  int32_t m_hasSource = 0;
  int32_t m_kind = -1;
  bool m_prepared = false;
  int32_t m_runType = 0;
  int32_t m_runWidth = 0;
  int32_t m_runHeight = 0;
  int32_t m_a = 0;
  int32_t m_b = 0;
  int32_t m_c = 0;
  int32_t m_d = 0;
  std::array<int32_t, 9> m_p{};
  std::vector<uint8_t> m_table1;  // fire: current buffer; relief: glow
  std::vector<uint8_t> m_table2;  // fire: previous buffer
  std::vector<uint8_t> m_red;     // noise layer 1; bump height map
  std::vector<uint8_t> m_green;   // noise layer 2; bump light map
  std::vector<uint8_t> m_blue;    // noise layer 3
  EffectPalette m_palette{};
  // Noise types other than 1 and 2: each layer's level in its own channel.
  EffectPalette m_channelRed{}, m_channelGreen{}, m_channelBlue{};
  std::array<int32_t, 256> m_wave{};   // cosine bytes (T, T' or C)
  std::array<int32_t, 256> m_wave2{};  // rotozoom: sine bytes (S)
  std::vector<uint32_t> m_reliefMap;   // 24-bit colours at the frame's size
  std::vector<uint8_t> m_reliefLevel;  // their mean levels
  std::vector<double> m_cos;
  std::vector<double> m_sin;
  std::vector<double> m_columnX;  // relief glow: each column's X, each row's Y,
  std::vector<double> m_rowY;     // and each column's X × sin c and X × cos c
  std::vector<double> m_columnSin;
  std::vector<double> m_columnCos;
  std::vector<uint16_t> m_rowSums;  // relief glow: two rows' sums of the neighbours already known
};

}  // namespace kov
