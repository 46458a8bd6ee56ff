/*
 * Three ranges cover 1 to 30 without the gaps; NONE fails.
 */
#include "player/pages/object_kind.h"

namespace kov {

bool IsKnownObjectKind(ObjectKind kind) {
  const int32_t k = static_cast<int32_t>(kind);
  return (k >= 1 && k <= 7) || (k >= 10 && k <= 25) || (k >= 27 && k <= 30);
}

}  // namespace kov
