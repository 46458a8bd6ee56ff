#include "script/split_arguments.h"

namespace kov {

int SplitArguments(std::string_view text, std::span<std::string> outputs) {
  // Argument texts were C strings: a NUL byte ends them.
  text = text.substr(0, text.find('\0'));
  int count = 0;
  size_t pos = 0;
  while (pos < text.size() && static_cast<size_t>(count) < outputs.size()) {
    const size_t comma = text.find(',', pos);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    outputs[static_cast<size_t>(count++)] = std::string(text.substr(pos, end - pos));
    pos = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  return count;
}

}  // namespace kov
