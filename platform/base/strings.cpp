/*
 * Cuts, searches, compares and trims byte strings, with int positions that count bytes, not
 * characters. Left and both forms of Mid end in one clamped cut, while Right clamps its own.
 * Results are new strings, and only ReplaceAll changes its argument. Comparison folds A to Z and
 * takes other bytes as they stand.
 */
#include "platform/base/strings.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kov {

namespace {

int Length(std::string_view s) {
  return static_cast<int>(std::min<size_t>(s.size(), INT32_MAX));
}

char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The C locale's isspace set, which the framework's Trim functions use.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string Mid(std::string_view s, int first) {
  return Mid(s, first, Length(s));
}

// A negative first moves to 0 without shortening count: Mid("hello", -2, 3) gives "hel". A count
// past the end stops there: Mid("hello", 3, 10) gives "lo".
std::string Mid(std::string_view s, int first, int count) {
  int length = Length(s);
  first = std::clamp(first, 0, length);
  // In 64 bits: first + count may exceed INT_MAX.
  int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + std::max(count, 0), length);
  return std::string(s.substr(static_cast<size_t>(first), static_cast<size_t>(end - first)));
}

std::string Left(std::string_view s, int count) {
  return Mid(s, 0, count);
}

std::string Right(std::string_view s, int count) {
  int length = Length(s);
  count = std::clamp(count, 0, length);
  return std::string(s.substr(static_cast<size_t>(length - count), static_cast<size_t>(count)));
}

int Find(std::string_view s, std::string_view what, int start) {
  // A start equal to the length passes, and there only an empty `what` is found.
  if (start > Length(s)) return -1;
  size_t pos = s.find(what, static_cast<size_t>(std::max(start, 0)));
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int ReverseFind(std::string_view s, char c) {
  size_t pos = s.rfind(c);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToUpper(c);
  return out;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToLower(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return CompareNoCase(a, b) == 0;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  // Folded to lower case, as the runtime's case-blind comparison does; that decides
  // where "_" and the other characters between 'Z' and 'a' sort.
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    auto ca = static_cast<unsigned char>(ToLower(a[i]));
    auto cb = static_cast<unsigned char>(ToLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty `from` would match without moving pos on, and the loop would not end.
  if (from.empty()) return 0;
  std::string out;
  int count = 0;
  size_t pos = 0;
  // The search goes on behind each match in the old text, so inserted text is not searched again:
  // "aaa" with "aa" replaced by "a" gives "aa" and a count of 1.
  for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(s, pos, hit - pos);
    out.append(to);
    ++count;
  }
  if (count == 0) return 0;
  out.append(s, pos);
  // s is only read until here, so `from` and `to` may be views into it.
  s = std::move(out);
  return count;
}

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsSpace(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
  return TrimLeft(TrimRight(s));
}

}  // namespace kov
