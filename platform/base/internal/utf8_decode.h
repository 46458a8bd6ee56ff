// Strict UTF-8 decoding shared by the code-page codec and the path resolver.
#pragma once
#include <optional>
#include <string_view>

namespace kov::internal {

// Decodes the character at `i` and moves past it. A byte that starts no well-formed
// character (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short)
// gives nullopt and moves past that one byte only.
inline std::optional<char32_t> DecodeUtf8(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  bool ok = len > 0 && i + len <= s.size();
  for (size_t k = 1; ok && k < len; ++k) {
    auto cb = static_cast<unsigned char>(s[i + k]);
    ok = (cb & 0xC0) == 0x80;
    c = (c << 6) | (cb & 0x3F);
  }
  constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  ok = ok && c >= kMinForLength[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  i += ok ? len : 1;
  return ok ? std::optional<char32_t>(c) : std::nullopt;
}

}  // namespace kov::internal
