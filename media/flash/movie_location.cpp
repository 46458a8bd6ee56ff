/*
 * Tells URLs from paths by their text alone, without touching the disk or the network.
 */
#include "media/flash/movie_location.h"

#include <cctype>

#include "platform/base/strings.h"

namespace kov {

std::string MovieScheme(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.'))
    ++i;
  if (i < 2 || i >= text.size() || text[i] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
    return {};
  return ToLowerAscii(text.substr(0, i));
}

bool IsLocalMovie(std::string_view movie) {
  const std::string scheme = MovieScheme(movie);
  return scheme.empty() || scheme == "file";
}

std::string MovieFileName(std::string_view movie) {
  const size_t cut = movie.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? movie : movie.substr(cut + 1));
}

}  // namespace kov
