// Resizing and turning a picture about its rotation centre. A transform always starts
// again from picture 1 and the backup mask, so repeated turns do not blur; the result is
// built aside and only a complete one replaces the displayed picture and mask.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "imaging/image_library.h"
#include "imaging/image_limits.h"
#include "player/pages/page_object.h"
#include "player/pages/polygon_fill.h"

namespace kov {

namespace {

// This is 3.14159 / 180, slightly less than π / 180, which is one more reason why ImageSinCos
// answers the right angles from exact values.
constexpr double kDegreesToRadians = 0.01745327777777778;

// Needed before a double is cast to int, since a cast out of range is undefined. NaN and infinity
// fail too.
bool FitsInt(double v) {
  return std::isfinite(v) && v >= std::numeric_limits<int32_t>::min() &&
         v <= std::numeric_limits<int32_t>::max();
}

// The same five kinds that ApplyImageView lets through; the two lists have to agree, or a kind
// would be laid out without any effect.
bool TransformsKind(ObjectKind kind) {
  return kind == ObjectKind::IMAGE || kind == ObjectKind::HOTSPOT || kind == ObjectKind::VIDEO ||
         kind == ObjectKind::POLYGON || kind == ObjectKind::SHAPEDHOTSPOT;
}

// Where (0, 0) of a quad lies across its bounds, as a fraction; 0 across no width.
double Fraction(double low, double high) {
  // Bounds from -25 to 75 give 0.25: the centre lies a quarter of the way across.
  return high - low > 0 ? -low / (high - low) : 0.0;
}

size_t PixelBytes(int64_t width, int64_t height) {
  return static_cast<size_t>(ImageByteSize(width, height));
}

// Picture `p` at width × height: its own pixels when it has that size already, else
// resampled into `scratch`. Null when resampling fails.
const uint8_t* SizedPixels(const PictureBuffer& p, int width, int height, std::vector<uint8_t>& scratch) {
  // The result is borrowed from `p` or from `scratch` and lasts only while that buffer is left
  // alone. On a size match `scratch` is not touched, and TransformImage reads an empty one as "not
  // resampled".
  if (p.width == static_cast<uint32_t>(width) && p.height == static_cast<uint32_t>(height))
    return p.pixels.data();
  scratch.resize(PixelBytes(width, height));
  if (!ImageResize(p.pixels.data(), static_cast<int32_t>(p.width), static_cast<int32_t>(p.height),
                   scratch.data(), width, height))
    return nullptr;
  return scratch.data();
}

PictureBuffer CopyPicture(const uint8_t* pixels, int width, int height) {
  PictureBuffer out;
  out.Assign(std::vector<uint8_t>(pixels, pixels + PixelBytes(width, height)), static_cast<uint32_t>(width),
             static_cast<uint32_t>(height));
  return out;
}

// The base polygon scaled to width × height and turned; none when the base size is 0
// (there is nothing to scale from).
std::optional<std::vector<Point>> TurnedPolygon(const std::vector<Point>& base, Size baseSize, int width,
                                                int height, double angle, const TransformBounds& bounds) {
  if (baseSize.cx == 0 || baseSize.cy == 0) return std::nullopt;
  const double kx = static_cast<double>(width) / baseSize.cx;
  const double ky = static_cast<double>(height) / baseSize.cy;
  const SinCos sc = ImageSinCos(angle);
  std::vector<Point> out;
  out.reserve(base.size());
  for (const Point& p : base) {
    // Each point is scaled, taken relative to the centre, turned and moved to the pivot. With
    // scale 2, centre (100, 50), pivot (49, 100) and 90 degrees, point (10, 10) gives u = -80 and
    // v = -30, and lands on (79, 20).
    const double u = p.x * kx - bounds.center.x;
    const double v = p.y * ky - bounds.center.y;
    const double x = std::floor(u * sc.cosine - v * sc.sine + bounds.pivot.x + 0.5);
    const double y = std::floor(v * sc.cosine + u * sc.sine + bounds.pivot.y + 0.5);
    // One point out of range drops the whole polygon, so the caller keeps the old one rather than
    // a distorted one.
    if (!FitsInt(x) || !FitsInt(y)) return std::nullopt;
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  return out;
}

}  // namespace

// The result lies from 0 up to but not including 360, the form that IsRightAngle and the exact
// cases of ImageSinCos compare against. NaN and infinity give none.
std::optional<double> NormalizeImageAngle(double degrees) {
  if (!std::isfinite(degrees)) return std::nullopt;
  if (degrees == 0.0) return 0.0;
  if (degrees > 0.0 && degrees < 360.0) return degrees;
  // The whole degrees are reduced apart from the fraction: 450.25 becomes 0.25 + 90 = 90.25. A
  // negative angle is then taken from 360, so -90 becomes 270.
  const double whole = std::floor(std::fabs(degrees));
  const double turned = std::fabs(degrees) - whole + std::fmod(whole, 360.0);
  const double angle = degrees > 0.0 ? turned : 360.0 - turned;
  // A whole number of turns backwards lands on 360 (or rounds to it): that is 0.
  return angle >= 360.0 ? 0.0 : angle;
}

SinCos ImageSinCos(double degrees) {
  if (degrees == 0.0) return {0.0, 1.0};
  // Through the rounded radians the cosine of 90 degrees would be about 0.000001 instead of 0, and
  // rounding the bounds outwards in RotateBounds could then add a row or column of pixels.
  if (degrees == 90.0) return {1.0, 0.0};
  if (degrees == 180.0) return {0.0, -1.0};
  if (degrees == 270.0) return {-1.0, 0.0};
  const double radians = degrees * kDegreesToRadians;
  return {std::sin(radians), std::cos(radians)};
}

// The comparison is exact and expects a normalised angle: 270 passes, -90 and 360 do not.
// TransformImage stores the angle normalised.
bool IsRightAngle(double degrees) {
  return degrees == 0.0 || degrees == 90.0 || degrees == 180.0 || degrees == 270.0;
}

// The return value is in whole pixels, while `bounds` receives the unrounded edges from which
// ComputeTransformBounds takes its fractions. The edges must fit an int, as they are cast here
// without a test.
Rect CPageObject::RotateBounds(const FloatRect& quad, double degrees, FloatRect* bounds) {
  FloatRect b = quad;
  Rect out;
  if (degrees == 0.0) {
    // Unturned, the picture keeps its exact size wherever its centre falls.
    out.left = static_cast<int>(std::floor(quad.left + 0.5));
    out.top = static_cast<int>(std::floor(quad.top + 0.5));
    out.right = out.left + static_cast<int>(std::llround(quad.right - quad.left));
    out.bottom = out.top + static_cast<int>(std::llround(quad.bottom - quad.top));
  } else {
    const SinCos sc = ImageSinCos(degrees);
    const double xs[4] = {quad.left, quad.right, quad.right, quad.left};
    const double ys[4] = {quad.top, quad.top, quad.bottom, quad.bottom};
    b = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
         std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (int i = 0; i < 4; ++i) {
      // The turn is about the middle of the pixel at (0, 0), which is (0.5, 0.5) in edge
      // coordinates. That pixel's own edges 0..1 so stay 0..1 at 90 degrees instead of becoming
      // -1..0, which matches RotateResample, where pixel indices are turned.
      const double x = sc.cosine * (xs[i] - 0.5) - sc.sine * (ys[i] - 0.5) + 0.5;
      const double y = sc.cosine * (ys[i] - 0.5) + sc.sine * (xs[i] - 0.5) + 0.5;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
    // Rounding outwards keeps the corners of the turned picture inside the rectangle.
    out = {static_cast<int>(std::floor(b.left)), static_cast<int>(std::floor(b.top)),
           static_cast<int>(std::ceil(b.right)), static_cast<int>(std::ceil(b.bottom))};
  }
  if (bounds) *bounds = b;
  return out;
}

std::optional<TransformBounds> CPageObject::ComputeTransformBounds(int width, int height,
                                                                   double angle) const {
  EnsureImageLayout();
  const Size source = GetOriginalImageSize();
  if (source.cx <= 0 || source.cy <= 0) return std::nullopt;
  const Size& was = m_imageView.transformedSize;
  // The centre is stored in source pixels; as a fraction of the source it applies to the old size
  // and to the new one alike.
  const double fx = static_cast<double>(m_imageView.rotationCenter.x) / source.cx;
  const double fy = static_cast<double>(m_imageView.rotationCenter.y) / source.cy;

  FloatRect oldBounds;
  RotateBounds({-was.cx * fx, -was.cy * fy, was.cx - was.cx * fx, was.cy - was.cy * fy},
               m_imageView.rotationAngle, &oldBounds);
  // This is where the centre lies now, in the coordinates of m_rect. It is a fraction of the
  // rectangle because that can differ in size from the picture last drawn. A rectangle from 100 to
  // 300 with old bounds -100..100 gives 0.5 × 200 + 100 = 200.
  const double pivotX =
      std::floor(m_rect.Width() * Fraction(oldBounds.left, oldBounds.right) + m_rect.left + 0.5);
  const double pivotY =
      std::floor(m_rect.Height() * Fraction(oldBounds.top, oldBounds.bottom) + m_rect.top + 0.5);

  const FloatRect quad{-width * fx, -height * fy, width - width * fx, height - height * fy};
  // This test has to stay ahead of RotateBounds, which casts the edges to int.
  if (!FitsInt(quad.left) || !FitsInt(quad.top) || !FitsInt(quad.right) || !FitsInt(quad.bottom))
    return std::nullopt;
  FloatRect newBounds;
  const Rect turned = RotateBounds(quad, angle, &newBounds);
  const double u = Fraction(newBounds.left, newBounds.right);
  const double v = Fraction(newBounds.top, newBounds.bottom);
  // The shift that brings the new picture's centre onto the pivot. For a pivot at 200 and an
  // unturned width going from 200 to 400, the quad is -200..200, dx is 200 and the rectangle
  // becomes 0..400, grown evenly to both sides.
  const double dx =
      pivotX - std::floor(u * (static_cast<double>(turned.right) - turned.left) + turned.left + 0.5);
  const double dy =
      pivotY - std::floor(v * (static_cast<double>(turned.bottom) - turned.top) + turned.top + 0.5);
  const double left = turned.left + dx, top = turned.top + dy;
  const double right = turned.right + dx, bottom = turned.bottom + dy;
  if (!FitsInt(left) || !FitsInt(top) || !FitsInt(right) || !FitsInt(bottom) || !FitsInt(pivotX) ||
      !FitsInt(pivotY))
    return std::nullopt;

  TransformBounds out;
  out.rect = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
              static_cast<int>(bottom)};
  out.center = {static_cast<int>(std::floor(width * fx + 0.5)),
                static_cast<int>(std::floor(height * fy + 0.5))};
  // The pivot is relative to the new rectangle's corner, while out.center is in pixels of the
  // resized, unturned picture. RotateResample and TurnedPolygon map one onto the other.
  out.pivot = {static_cast<int>(pivotX - left), static_cast<int>(pivotY - top)};
  return out;
}

bool CPageObject::RotateResample(uint8_t* dst, uint8_t* dstMask, Size dstSize, Point pivot,
                                 const uint8_t* src, const uint8_t* srcMask, Size srcSize, Point center,
                                 double degrees) {
  // Only srcMask may be null; it then counts as 255 throughout. Both targets need three bytes for
  // each pixel of dstSize.
  if (!dst || !dstMask || !src || dstSize.cx <= 0 || dstSize.cy <= 0 || srcSize.cx <= 0 || srcSize.cy <= 0)
    return false;
  const SinCos sc = ImageSinCos(degrees);
  // The loop runs over target pixels and asks where each came from, so it turns backwards, hence
  // the negated sine. Going forwards from the source could leave holes.
  const double s = -sc.sine;
  const double c = sc.cosine;
  const int64_t sw = srcSize.cx;
  const int64_t sh = srcSize.cy;
  for (int64_t y = 0; y < dstSize.cy; ++y) {
    uint8_t* out = dst + PixelBytes(dstSize.cx, y);
    uint8_t* outMask = dstMask + PixelBytes(dstSize.cx, y);
    const double dy = static_cast<double>(y - pivot.y);
    for (int64_t x = 0; x < dstSize.cx; ++x, out += 3, outMask += 3) {
      const double dx = static_cast<double>(x - pivot.x);
      const double sx = center.x + dx * c - dy * s;
      const double sy = center.y + dx * s + dy * c;
      const double fx0 = std::floor(sx);
      const double fy0 = std::floor(sy);
      const double fx = sx - fx0;
      const double fy = sy - fy0;
      const auto x0 = static_cast<int64_t>(fx0);
      const auto y0 = static_cast<int64_t>(fy0);
      const int64_t nx[4] = {x0, x0 + 1, x0, x0 + 1};
      const int64_t ny[4] = {y0, y0, y0 + 1, y0 + 1};
      // The four neighbours are weighted by nearness and the weights add up to 1: fx = 0.25 and fy
      // = 0 give 0.75, 0.25, 0 and 0.
      const double weight[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      double coverage = 0.0;
      double colour[3] = {0, 0, 0};
      double mask[3] = {0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        // Neighbours outside the source add nothing, so coverage drops below 1 along the edge and
        // is 0 well outside, where colour and mask both become 0.
        if (nx[i] < 0 || ny[i] < 0 || nx[i] >= sw || ny[i] >= sh) continue;
        const size_t at = static_cast<size_t>((ny[i] * sw + nx[i]) * 3);
        coverage += weight[i];
        for (int ch = 0; ch < 3; ++ch) {
          colour[ch] += weight[i] * src[at + ch];
          mask[ch] += weight[i] * (srcMask ? srcMask[at + ch] : 255);
        }
      }
      // With half the weight inside and a source colour of 200, the colour is 100 / 0.5 = 200 and
      // the mask 127.5, rounded to 128. The edge fades through the mask without darkening the
      // colour.
      for (int ch = 0; ch < 3; ++ch) {
        // The normalised colour, and the mask weighted by how much of the point is inside.
        const double value = coverage != 0.0 ? colour[ch] / coverage : 0.0;
        out[ch] = static_cast<uint8_t>(std::clamp(std::trunc(value + 0.5), 0.0, 255.0));
        outMask[ch] = static_cast<uint8_t>(std::clamp(std::trunc(mask[ch] + 0.5), 0.0, 255.0));
      }
    }
  }
  return true;
}

void CPageObject::TransformPolygon(int width, int height, double angle, const TransformBounds& bounds) {
  EnsureImageLayout();
  if (auto turned = TurnedPolygon(m_basePolygon, m_basePolygonSize, width, height, angle, bounds))
    m_polygon = std::move(*turned);
}

void CPageObject::CreateMaskBitmap(PictureBuffer& mask, int width, int height,
                                   const std::vector<Point>& polygon) {
  if (!ImageSizeAllowed(width, height)) return;
  const std::vector<uint8_t> inside = FillPolygonMask(width, height, polygon);
  // A mask of the right size is only cut down: points outside the polygon become 0 and the rest
  // keep their values. Otherwise a new mask of 0 and 255 replaces whatever was there.
  const bool hasMask = mask.HasPixels() && mask.width == static_cast<uint32_t>(width) &&
                       mask.height == static_cast<uint32_t>(height);
  if (hasMask) {
    for (size_t i = 0; i < inside.size(); ++i)
      if (!inside[i]) std::fill_n(mask.pixels.begin() + static_cast<ptrdiff_t>(i * 3), 3, uint8_t{0});
    return;
  }
  std::vector<uint8_t> pixels(inside.size() * 3);
  for (size_t i = 0; i < inside.size(); ++i)
    if (inside[i]) std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(i * 3), 3, uint8_t{255});
  mask.Assign(std::move(pixels), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

// The width and height are those before the turn. False means that the picture, mask, rectangle
// and angle are as they were, because the results are stored only after the last step that can
// fail.
bool CPageObject::TransformImage(int width, int height, double angle, bool resample, bool move) {
  EnsureImageLayout();
  if (width <= 0 || height <= 0 || !TransformsKind(m_kind)) return false;
  const std::optional<double> normal = NormalizeImageAngle(angle);
  if (!normal) return false;
  const double a = *normal;
  const std::optional<TransformBounds> bounds = ComputeTransformBounds(width, height, a);
  if (!bounds || bounds->rect.IsEmpty()) return false;
  const Rect& place = bounds->rect;
  // transformedSize and rotationAngle stay as they are here: they describe the picture last drawn,
  // and the next ComputeTransformBounds relies on that.
  if (!resample) {
    if (move) m_rect = place;
    return true;
  }

  const PictureBuffer& source = Picture(ImageFields::kSourcePicture);
  const bool hasSource = source.HasPixels();
  int32_t& blending = Word(ImageFields::kBlending);
  // A turned picture without blending gets its mask from the turn alone.
  const bool dropBackup = blending == 0 && a != 0.0;
  const bool useBackup = m_backupPicture.HasPixels() && !dropBackup;
  const bool turned = a != 0.0 && hasSource;
  if ((hasSource || useBackup) && !ImageSizeAllowed(width, height)) return false;
  // The turned rectangle can be much larger than the picture, over 1414 pixels a side for a 1000
  // square at 45 degrees, so it is tested separately before its buffers are made.
  if (turned && !ImageSizeAllowed(place.Width(), place.Height())) return false;

  std::vector<uint8_t> sourceScratch;
  std::vector<uint8_t> backupScratch;
  const uint8_t* sized = hasSource ? SizedPixels(source, width, height, sourceScratch) : nullptr;
  const uint8_t* sizedBackup =
      useBackup ? SizedPixels(m_backupPicture, width, height, backupScratch) : nullptr;
  if ((hasSource && !sized) || (useBackup && !sizedBackup)) return false;

  PictureBuffer picture;
  PictureBuffer mask;
  Size shown{width, height};
  // An unturned picture that has the size already leaves `picture` empty: the displayed picture is
  // then cleared and GetDisplayedImageSize falls back to the source.
  if (!turned) {
    if (hasSource && !sourceScratch.empty())
      picture.Assign(std::move(sourceScratch), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    // The mask stays also when the backup had the size already: the picture keeps it.
    if (useBackup) mask = CopyPicture(sizedBackup, width, height);
  } else {
    shown = {place.Width(), place.Height()};
    std::vector<uint8_t> pixels(PixelBytes(shown.cx, shown.cy));
    std::vector<uint8_t> maskPixels(pixels.size());
    if (!RotateResample(pixels.data(), maskPixels.data(), shown, bounds->pivot, sized, sizedBackup,
                        {width, height}, bounds->center, a))
      return false;
    picture.Assign(std::move(pixels), static_cast<uint32_t>(shown.cx), static_cast<uint32_t>(shown.cy));
    mask.Assign(std::move(maskPixels), static_cast<uint32_t>(shown.cx), static_cast<uint32_t>(shown.cy));
  }

  const bool hasPolygon = !m_basePolygon.empty();
  std::optional<std::vector<Point>> polygon;
  // If the polygon cannot be scaled, the mask is not cut and m_polygon keeps its old points.
  // Without a source picture only the points are turned.
  if (hasPolygon) {
    polygon = TurnedPolygon(m_basePolygon, m_basePolygonSize, width, height, a, *bounds);
    if (polygon && hasSource) CreateMaskBitmap(mask, shown.cx, shown.cy, *polygon);
  }

  // Storing starts here. Freeing the backup any earlier would lose it when a later step fails.
  if (dropBackup) m_backupPicture.Free();
  PictureBuffer& displayed = Picture(ImageFields::kDisplayedPicture);
  PictureBuffer& displayedMask = Picture(ImageFields::kMask);
  displayed = std::move(picture);
  displayedMask = std::move(mask);
  // A polygon's parameter 1 is its border style, not the picture switch.
  if (m_kind != ObjectKind::POLYGON)
    Param(ImageFields::kShowsDisplayedPicture) = displayed.HasPixels() ? 1 : 0;
  // A turn or a polygon leaves parts of the rectangle outside the picture, which only the mask
  // marks, so blending is switched on at full opacity. Blending that is on already keeps its
  // opacity.
  const bool blend = displayedMask.HasPixels() && hasSource && (a != 0.0 || hasPolygon);
  if (blending == 0 && blend) {
    blending = 1;
    m_opacity = 1.0;
  }
  // The size before the turn is stored, not that of the turned rectangle, so that the next
  // transform can rebuild the old bounds together with the angle.
  m_imageView.transformedSize = {width, height};
  m_imageView.rotationAngle = a;
  if (polygon) m_polygon = std::move(*polygon);
  if (move) m_rect = place;
  return true;
}

}  // namespace kov
