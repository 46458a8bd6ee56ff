// The noise of effect 13: toroidal midpoint displacement on a square grid whose side is
// the smallest power of two that covers the picture. Each new cell is the integer mean of
// its corners plus a random offset within a spread that shrinks with the square.
#include <algorithm>
#include <new>

#include "player/pages/transition_engine.h"

namespace kov {

bool CTransitionEngine::GeneratePlasma(std::vector<int32_t>& table, double scale, double base, int32_t width,
                                       int32_t height) {
  if (width < 0 || height < 0) return false;
  int64_t side = 1;
  while (side < std::max(width, height)) side *= 2;
  if (side * side > kMaxPlasmaCells) return false;
  std::vector<int32_t> grid;
  try {
    grid.assign(static_cast<size_t>(side * side), 0);
    table.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    table.clear();
    return false;
  }
  const auto c = static_cast<size_t>(side);
  auto cell = [&](size_t row, size_t column) -> int32_t& { return grid[row * c + column]; };
  for (size_t d = c; d >= 2; d /= 2) {
    const size_t half = d / 2;
    const auto spread = static_cast<int32_t>(static_cast<double>(d) * scale + base);
    // A spread below 1 would divide by 0; such a scale and base add no noise.
    auto offset = [&] {
      const int32_t r = RandomCentered();
      return spread > 0 ? r % spread - spread / 2 : 0;
    };
    for (size_t e = 0; e < c; e += d) {
      const size_t farRow = (e + d) % c;
      for (size_t x = 0; x < c; x += d) {
        const size_t farColumn = (x + d) % c;
        const int32_t tl = cell(e, x);
        const int32_t tr = cell(e, farColumn);
        const int32_t bl = cell(farRow, x);
        const int32_t br = cell(farRow, farColumn);
        cell(e + half, x + half) = (tl + tr + bl + br) / 4 + offset();
        if (e == 0) cell(e + half, x) = (tl + bl) / 2 + offset();
        if (x == 0) cell(e, x + half) = (tl + tr) / 2 + offset();
        cell(farRow, x + half) = (bl + br) / 2 + offset();
        cell(e + half, farColumn) = (tr + br) / 2 + offset();
      }
    }
  }
  // The table takes the grid transposed.
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      const int32_t value = cell(x, y);
      table[y * static_cast<size_t>(width) + x] = value;
      m_noiseMaximum = std::max(m_noiseMaximum, value);
      m_noiseMinimum = std::min(m_noiseMinimum, value);
    }
  }
  return true;
}

}  // namespace kov
