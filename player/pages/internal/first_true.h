// The smallest n in [lo, hi] for which a predicate that turns from false to true (and
// stays true) holds: first doubling the step from lo, then halving. Text widths grow
// with the length, so cut points are found in about log(n) measurements near the answer
// instead of one per character.
#pragma once
#include <cstddef>

namespace kov {

// hi + 1 when pred holds nowhere in [lo, hi].
template <typename Pred>
size_t FirstTrue(size_t lo, size_t hi, Pred pred) {
  if (lo > hi) return hi + 1;
  if (pred(lo)) return lo;
  size_t no = lo;  // pred(no) is false
  size_t step = 1;
  size_t yes;
  for (;;) {
    const size_t probe = hi - no <= step ? hi : no + step;
    if (pred(probe)) {
      yes = probe;
      break;
    }
    if (probe == hi) return hi + 1;
    no = probe;
    step *= 2;
  }
  while (yes - no > 1) {
    const size_t mid = no + (yes - no) / 2;
    if (pred(mid))
      yes = mid;
    else
      no = mid;
  }
  return yes;
}

}  // namespace kov
