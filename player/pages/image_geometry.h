// The geometry of picture transforms: angles in degrees kept in [0, 360), sine and cosine
// exact at the right angles, and the places a transform computes for the new picture.
#pragma once
#include <optional>

#include "platform/base/rect.h"

namespace kov {

struct FloatRect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// Where a transformed picture goes, from CPageObject::ComputeTransformBounds.
struct TransformBounds {
  Rect rect;     // the picture's rectangle on the page
  Point center;  // the rotation centre in the resized, unrotated picture
  Point pivot;   // where that centre lands, relative to rect's top-left corner
};

// An angle in [0, 360); none for an angle that is not finite. Whole turns, negative ones
// included, give 0.
std::optional<double> NormalizeImageAngle(double degrees);

struct SinCos {
  double sine = 0.0;
  double cosine = 1.0;
};
// Degrees to radians with pi taken as 3.14159, as authored rotations were measured;
// exact values at 0, 90, 180 and 270.
SinCos ImageSinCos(double degrees);

// True for 0, 90, 180 and 270 (the angle normalised).
bool IsRightAngle(double degrees);

}  // namespace kov
