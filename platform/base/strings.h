// Substring and comparison helpers with the framework string class's clamping: counts
// and positions out of range are clamped, never thrown on. Case folding is ASCII only.
#pragma once
#include <string>
#include <string_view>

namespace kov {

std::string Mid(std::string_view s, int first);
std::string Mid(std::string_view s, int first, int count);
std::string Left(std::string_view s, int count);
std::string Right(std::string_view s, int count);
// -1 when not found; `start` clamped.
int Find(std::string_view s, std::string_view what, int start = 0);
int ReverseFind(std::string_view s, char c);
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
// Replaces every occurrence of `from` (non-empty) by `to`; returns the count.
int ReplaceAll(std::string& s, std::string_view from, std::string_view to);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string Trim(std::string_view s);

}  // namespace kov
