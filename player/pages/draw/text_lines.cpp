/*
 * Walks forward through the text, taking off one line and its break per step; the resulting views
 * point into the caller's text and stay valid only while that text does.
 */
#include "player/pages/draw/text_lines.h"

namespace kov {

namespace {

// The line before a line feed at `at`, without the carriage return of a CR LF pair.
std::string_view BeforeLineFeed(std::string_view rest, size_t at) {
  size_t count = at;
  if (count > 0 && rest[count - 1] == '\r') --count;
  return rest.substr(0, count);
}

}  // namespace

std::vector<std::string_view> CutDrawnLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  for (;;) {
    // The backslash pair is a break only once no line feed remains: in a\nb, then a line feed,
    // then c, the first line keeps a\nb whole.
    if (const size_t lf = rest.find('\n'); lf != std::string_view::npos) {
      lines.push_back(BeforeLineFeed(rest, lf));
      rest.remove_prefix(lf + 1);
    } else if (const size_t pair = rest.find("\\n"); pair != std::string_view::npos) {
      lines.push_back(rest.substr(0, pair));
      rest.remove_prefix(pair + 2);
    } else {
      lines.push_back(rest);
      return lines;
    }
  }
}

std::vector<std::string_view> CutMeasuredLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    if (lf == std::string_view::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(BeforeLineFeed(rest, lf));
    rest.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace kov
