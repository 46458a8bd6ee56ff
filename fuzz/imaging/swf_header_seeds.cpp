// Writes the seed corpus of the movie header's fuzz target: each signature, a frame
// action, odd stages and a short declared length.
#include <filesystem>
#include <string>

#include "tests/support/swf_writer.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  using kov::test::SwfCompression;
  int n = 0;
  for (SwfCompression c : {SwfCompression::kNone, SwfCompression::kZlib, SwfCompression::kLzma}) {
    kov::test::SwfMovie movie;
    movie.compression = c;
    kov::test::WriteSwfFile((dir / ("plain_" + std::to_string(n++))).string(), movie);
    movie.fsCommand = "KOV";
    movie.fsArgument = "Show Marker";
    movie.xMin = -2000;
    movie.yMax = -48;
    kov::test::WriteSwfFile((dir / ("action_" + std::to_string(n++))).string(), movie);
    movie.declaredLength = 12;
    kov::test::WriteSwfFile((dir / ("short_" + std::to_string(n++))).string(), movie);
  }
  return 0;
}
