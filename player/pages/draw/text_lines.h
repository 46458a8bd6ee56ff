// How object texts are cut into lines for drawing and for measuring. A carriage return is
// dropped only where it ends a line (CR LF), so texts with bare line feeds lose nothing.
#pragma once
#include <string_view>
#include <vector>

namespace kov {

// The text renderers' lines: at each step a line feed ends the line, else the two
// characters backslash and n do; the rest after the last break is the last line (also
// when it is empty). A line feed is looked for first at every step.
std::vector<std::string_view> CutDrawnLines(std::string_view text);

// The measured lines: cut at every line feed; the rest after the last one is a line only
// when it is not empty. An empty text has no lines.
std::vector<std::string_view> CutMeasuredLines(std::string_view text);

}  // namespace kov
