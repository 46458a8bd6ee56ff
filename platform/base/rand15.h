// The Microsoft C runtime's rand(): state * 214013 + 2531011, output bits 16 to 30.
// glibc's rand() is never used, so scripts see the same sequences as on Windows.
#pragma once
#include <cstdint>

namespace kov {

class Rand15 {
 public:
  static constexpr int kMax = 0x7FFF;
  explicit Rand15(uint32_t seed = 1) : m_state(seed) {}
  void Seed(uint32_t seed) { m_state = seed; }
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

 private:
  uint32_t m_state;
};

}  // namespace kov
