// Decoding and compositing of animated GIFs, on written fixtures and the shared test files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/gif_animation.h"
#include "imaging/gif_lzw.h"
#include "writers/gif_file_writer.h"

namespace kov {
namespace {

using test::GifImageSpec;
using test::GifRgb;
using test::GifWriter;

const std::vector<GifRgb> kFourColors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Prefixed(const std::vector<uint8_t>& gif) {
  std::vector<uint8_t> out(gif.size() + 4, 0xAB);
  std::copy(gif.begin(), gif.end(), out.begin() + 4);
  return out;
}

bool Load(CGifAnimation& gif, const std::vector<uint8_t>& stream) {
  const std::vector<uint8_t> bytes = Prefixed(stream);
  return gif.LoadFromMemory(bytes.data(), bytes.size()) == 1;
}

GifImageSpec Solid(uint16_t left, uint16_t top, uint16_t w, uint16_t h, uint8_t index) {
  GifImageSpec s;
  s.left = left;
  s.top = top;
  s.width = w;
  s.height = h;
  s.indices.assign(static_cast<size_t>(w) * h, index);
  return s;
}

uint32_t State(uint32_t word) {
  return word >> 24;
}
uint32_t Rgb(uint32_t word) {
  return word & 0xFFFFFF;
}

TEST(GifDecoder, StreamStartsAtOffsetFourAndNeedsAKnownSignature) {
  const std::vector<uint8_t> gif = GifWriter(1, 1, kFourColors).Image(Solid(0, 0, 1, 1, 1)).Trailer().Bytes();
  CGifAnimation a;
  EXPECT_EQ(a.LoadFromMemory(gif.data(), gif.size()), 0) << "a file without the 4 leading bytes";
  EXPECT_EQ(a.GetFrameCount(), 0);
  EXPECT_EQ(a.LoadFromMemory(nullptr, 10), 0);
  EXPECT_EQ(a.LoadFromMemory(gif.data(), 3), 0);

  struct Case {
    const char* version;
    bool loads;
  } cases[] = {{"87a", true}, {"89a", true}, {"88a", false}, {"89b", false}};
  for (const Case& c : cases) {
    CGifAnimation b;
    EXPECT_EQ(
        Load(b, GifWriter(1, 1, kFourColors, 0, c.version).Image(Solid(0, 0, 1, 1, 1)).Trailer().Bytes()),
        c.loads)
        << c.version;
  }
}

TEST(GifDecoder, TrailerIsOptionalAndAStreamWithoutImagesHasNoFrames) {
  CGifAnimation a;
  EXPECT_TRUE(Load(a, GifWriter(1, 1, kFourColors).Image(Solid(0, 0, 1, 1, 1)).Bytes()));
  EXPECT_EQ(a.GetFrameCount(), 1);
  EXPECT_TRUE(
      Load(a, GifWriter(1, 1, kFourColors).Image(Solid(0, 0, 1, 1, 1)).Trailer().Raw({1, 2, 3}).Bytes()));
  EXPECT_EQ(a.GetFrameCount(), 1);
  EXPECT_TRUE(Load(a, GifWriter(1, 1, kFourColors).Comment("only a comment").Trailer().Bytes()));
  EXPECT_EQ(a.GetFrameCount(), 0);
  EXPECT_EQ(a.ComposeScreen(0), nullptr);
}

TEST(GifDecoder, MalformedStreamsFailAndLeaveTheObjectEmpty) {
  const GifWriter ok = GifWriter(2, 2, kFourColors).Image(Solid(0, 0, 2, 2, 1));
  std::vector<uint8_t> gceOfThree = GifWriter(2, 2, kFourColors).Raw({0x21, 0xF9, 3, 0, 0, 0, 0}).Bytes();
  std::vector<uint8_t> truncatedTable = GifWriter(2, 2, kFourColors).Bytes();
  truncatedTable.resize(13 + 5);
  std::vector<uint8_t> truncatedImage = ok.Bytes();
  truncatedImage.resize(truncatedImage.size() - 2);
  GifImageSpec bigCodeSize = Solid(0, 0, 2, 2, 1);
  bigCodeSize.minimumCodeSize = 9;
  // A code that names an entry not yet made, with no previous code.
  std::vector<uint8_t> badCode =
      GifWriter(2, 2, kFourColors).Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 1, 0x07, 0}).Bytes();
  // A frame whose size needs more memory than any picture may have; the data are tiny.
  std::vector<uint8_t> hugeFrame =
      GifWriter(2, 2, kFourColors).Raw({0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 1, 0x04, 0}).Bytes();

  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"graphic control extension of 3 bytes", gceOfThree},
      {"colour table cut short", truncatedTable},
      {"image data cut short", truncatedImage},
      {"minimum code size 9", GifWriter(2, 2, kFourColors).Image(bigCodeSize).Bytes()},
      {"code past the table", badCode},
      {"frame over the picture limits", hugeFrame},
      {"unknown block introducer", GifWriter(2, 2, kFourColors).Raw({0x42}).Bytes()},
      {"screen over the picture limits", GifWriter(65535, 65535, kFourColors).Trailer().Bytes()},
  };
  for (const auto& [name, bytes] : cases) {
    CGifAnimation a;
    ASSERT_TRUE(Load(a, ok.Bytes()));
    EXPECT_FALSE(Load(a, bytes)) << name;
    EXPECT_EQ(a.GetFrameCount(), 0) << name;
  }
}

TEST(GifDecoder, FrameInfoFollowsTheControlExtensionOfItsOwnFrame) {
  GifWriter w(4, 4, kFourColors);
  w.Control(2, 0, 3).Image(Solid(1, 2, 3, 2, 1));  // delay 0, restore to background, index 3
  w.Image(Solid(0, 0, 4, 4, 2));                   // no extension
  w.Control(3, 25).Image(Solid(0, 0, 1, 1, 0));
  CGifAnimation a;
  ASSERT_TRUE(Load(a, w.Trailer().Bytes()));
  ASSERT_EQ(a.GetFrameCount(), 3);

  GifFrameInfo i;
  ASSERT_EQ(a.GetFrameInfo(0, &i), 1);
  EXPECT_EQ(i.left, 1);
  EXPECT_EQ(i.top, 2);
  EXPECT_EQ(i.width, 3);
  EXPECT_EQ(i.height, 2);
  EXPECT_EQ(i.delay, 10) << "a delay of 0 reads as 10 with two frames or more";
  EXPECT_EQ(i.transparent, 1);
  EXPECT_EQ(i.transparentIndex, 3);
  EXPECT_EQ(i.disposal, 8);

  ASSERT_EQ(a.GetFrameInfo(1, &i), 1);
  EXPECT_EQ(i.delay, 10);
  EXPECT_EQ(i.transparent, 0);
  EXPECT_EQ(i.transparentIndex, 0xFFFF);
  EXPECT_EQ(i.disposal, 0);

  ASSERT_EQ(a.GetFrameInfo(2, &i), 1);
  EXPECT_EQ(i.delay, 25);
  EXPECT_EQ(i.disposal, 12);

  EXPECT_EQ(a.GetFrameInfo(3, &i), 0);
  EXPECT_EQ(a.GetFrameInfo(-1, &i), 0);

  CGifAnimation single;
  ASSERT_TRUE(Load(single, GifWriter(1, 1, kFourColors).Control(0, 0).Image(Solid(0, 0, 1, 1, 1)).Bytes()));
  ASSERT_EQ(single.GetFrameInfo(0, &i), 1);
  EXPECT_EQ(i.delay, 0) << "a single frame keeps its delay of 0";
}

TEST(GifDecoder, InterlacedRowsComeInTheFourPasses) {
  struct Case {
    uint16_t height;
    std::vector<int> order;  // picture row of each delivered row
  } cases[] = {
      {3, {0, 2, 1}},
      {1, {0}},
      {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
  };
  for (const Case& c : cases) {
    // Row i of the picture holds index i, so the decoded picture reads 0, 1, 2, ... down.
    GifImageSpec s;
    s.width = 2;
    s.height = c.height;
    s.interlaced = true;
    for (int row = 0; row < c.height; ++row) s.indices.insert(s.indices.end(), 2, static_cast<uint8_t>(row));
    std::vector<GifRgb> colors(16);
    CGifAnimation a;
    ASSERT_TRUE(Load(a, GifWriter(2, c.height, colors).Image(s).Bytes()));
    const GifFrame* f = a.Frame(0);
    ASSERT_NE(f, nullptr);
    for (int row = 0; row < c.height; ++row) EXPECT_EQ(f->indices[row * 2], row) << "height " << c.height;

    // Read the same data without the interlace bit: rows appear in delivery order.
    std::vector<uint8_t> bytes = GifWriter(2, c.height, colors).Image(s).Bytes();
    bytes[13 + 48 + 9] &= 0xBF;
    ASSERT_TRUE(Load(a, bytes));
    for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(a.Frame(0)->indices[i * 2], c.order[i]);
  }

  // Interlaced frames without pixels (no width, or no height) load empty, and the frame after
  // them loads.
  for (const auto& [w, h] : {std::pair<uint16_t, uint16_t>{0, 5}, {3, 0}}) {
    GifImageSpec empty = Solid(0, 0, w, h, 1);
    empty.interlaced = true;
    CGifAnimation a;
    ASSERT_TRUE(Load(a, GifWriter(4, 4, kFourColors).Image(empty).Image(Solid(0, 0, 4, 4, 2)).Bytes()))
        << w << " x " << h;
    ASSERT_EQ(a.GetFrameCount(), 2);
    EXPECT_TRUE(a.Frame(0)->indices.empty());
    EXPECT_EQ(a.Frame(1)->indices[15], 2);
  }
}

TEST(GifDecoder, LzwVariantsOfEncodersDecodeAlike) {
  // 120 × 100 pixels of varied indices fill the 4096-entry table several times over.
  GifImageSpec base;
  base.width = 120;
  base.height = 100;
  uint32_t seed = 12345;
  for (int i = 0; i < base.width * base.height; ++i) {
    seed = seed * 1103515245 + 12345;
    base.indices.push_back(static_cast<uint8_t>((seed >> 16) % 16));
  }
  std::vector<GifRgb> colors(16);
  struct Case {
    const char* name;
    bool clearFirst, deferredClear, endCode;
  } cases[] = {
      {"clear at a full table", true, false, true},
      {"deferred clear: full table kept at 12 bits", true, true, true},
      {"no leading clear", false, false, true},
      {"no end code", true, false, false},
  };
  for (const Case& c : cases) {
    GifImageSpec s = base;
    s.clearFirst = c.clearFirst;
    s.deferredClear = c.deferredClear;
    s.endCode = c.endCode;
    CGifAnimation a;
    ASSERT_TRUE(Load(a, GifWriter(120, 100, colors).Image(s).Trailer().Bytes())) << c.name;
    EXPECT_EQ(a.Frame(0)->indices, base.indices) << c.name;
  }
}

// Strings of every length (single bytes, runs far past the short-copy size, repeats of
// earlier strings) at every code size decode to what was encoded, and a stream cut short
// leaves exactly the pixels it did not reach at 0.
TEST(GifLzw, StringsOfEveryLengthAndCutStreams) {
  struct Case {
    const char* name;
    int codeSize;
    int colors;
    int runLength;  // each index repeated so often
  } cases[] = {
      {"2-bit noise", 2, 4, 1},   {"2-bit runs of 15", 2, 4, 15},     {"4-bit runs of 17", 4, 16, 17},
      {"8-bit noise", 8, 256, 1}, {"8-bit runs of 300", 8, 256, 300}, {"3-bit runs of 5", 3, 8, 5},
  };
  for (const Case& c : cases)
    for (size_t pixels : {size_t{1}, size_t{17}, size_t{5000}}) {
      std::vector<uint8_t> indices;
      uint32_t seed = 99;
      while (indices.size() < pixels) {
        seed = seed * 1103515245 + 12345;
        indices.insert(indices.end(), static_cast<size_t>(c.runLength),
                       static_cast<uint8_t>((seed >> 16) % static_cast<uint32_t>(c.colors)));
      }
      indices.resize(pixels);
      const std::vector<uint8_t> encoded = test::GifLzwEncode(indices, c.codeSize, true, false, true);
      std::vector<uint8_t> data = encoded;
      std::vector<uint8_t> out(pixels, 0xEE);
      ASSERT_TRUE(DecodeGifLzw(c.codeSize, data, out.data(), out.size())) << c.name;
      EXPECT_EQ(out, indices) << c.name << ", " << pixels << " pixels";

      // Cut: what the half stream does not reach is 0, whatever the buffer held before.
      for (size_t cut : {encoded.size() / 2, encoded.size() - 1}) {
        std::vector<uint8_t> zeros(pixels, 0), filled(pixels, 0xEE);
        data.assign(encoded.begin(), encoded.begin() + static_cast<ptrdiff_t>(cut));
        DecodeGifLzw(c.codeSize, data, zeros.data(), zeros.size());
        data.assign(encoded.begin(), encoded.begin() + static_cast<ptrdiff_t>(cut));
        DecodeGifLzw(c.codeSize, data, filled.data(), filled.size());
        EXPECT_EQ(filled, zeros) << c.name << ", " << pixels << " pixels, cut at " << cut;
      }
    }
}

TEST(GifDecoder, MissingDataAndColoursHaveSafeValues) {
  // Data for 2 of 6 pixels: the rest is index 0.
  GifImageSpec s;
  s.width = 3;
  s.height = 2;
  s.indices = {1, 1};
  CGifAnimation a;
  std::vector<uint8_t> bytes = GifWriter(3, 2, kFourColors).Image(s).Bytes();
  bytes[13 + 12 + 5] = 3;  // the descriptor says 3 × 2
  bytes[13 + 12 + 7] = 2;
  ASSERT_TRUE(Load(a, bytes));
  EXPECT_EQ(a.Frame(0)->indices, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0}));

  // No colour table anywhere: every index is black; so is the background.
  ASSERT_TRUE(Load(a, GifWriter(1, 1, {}, 7).Image(Solid(0, 0, 1, 1, 3)).Bytes()));
  const GifScreen* screen = a.ComposeScreen(0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->pixels[0], 0xFF000000u);
  EXPECT_EQ(a.GetBackgroundColor(), 0u);

  // Indices past a 4-entry table are black; the background is its entry.
  ASSERT_TRUE(Load(a, GifWriter(2, 1, kFourColors, 2).Image(Solid(0, 0, 2, 1, 9)).Bytes()));
  EXPECT_EQ(Rgb(a.ComposeScreen(0)->pixels[1]), 0u);
  EXPECT_EQ(a.GetBackgroundColor(), MakeRgb(0, 255, 0));
}

// Frames of a 4 × 1 screen: index 1 red, 2 green, 3 blue, 0 black (transparent where asked).
TEST(GifComposite, DisposalRulesAdvanceTheScreen) {
  GifWriter w(4, 1, kFourColors, 0);
  w.Control(1, 10).Image(Solid(0, 0, 4, 1, 1));  // 0: red everywhere, keep
  w.Control(2, 10).Image(Solid(1, 0, 2, 1, 2));  // 1: green at 1-2, then restore to background
  w.Control(3, 10).Image(Solid(3, 0, 1, 1, 3));  // 2: blue at 3, then restore previous
  GifImageSpec holes = Solid(0, 0, 4, 1, 0);
  holes.indices = {0, 0, 2, 0};
  w.Control(0, 10, 0).Image(holes);  // 3: green at 2, index 0 transparent
  CGifAnimation a;
  ASSERT_TRUE(Load(a, w.Trailer().Bytes()));

  auto row = [&](int n) {
    std::vector<uint32_t> out;
    const GifScreen* s = a.ComposeScreen(n);
    EXPECT_NE(s, nullptr);
    if (s) out = s->pixels;
    return out;
  };
  const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
  const uint32_t cleared = 0x80000000;  // background (black), shown by opaque draws only
  EXPECT_EQ(row(0), (std::vector<uint32_t>{red, red, red, red}));
  EXPECT_EQ(row(1), (std::vector<uint32_t>{red, green, green, red}));
  EXPECT_EQ(row(1), (std::vector<uint32_t>{red, green, green, red})) << "a repaint changes nothing";
  EXPECT_EQ(row(2), (std::vector<uint32_t>{red, cleared, cleared, blue}));
  // Frame 2's area returns to the screen before it; frame 3's transparent pixels keep it.
  EXPECT_EQ(row(3), (std::vector<uint32_t>{red, cleared, green, red}));
  // Going back starts again from frame 0.
  EXPECT_EQ(row(1), (std::vector<uint32_t>{red, green, green, red}));
  EXPECT_EQ(row(3), (std::vector<uint32_t>{red, cleared, green, red}));
  EXPECT_EQ(a.ComposeScreen(4), nullptr);
}

TEST(GifComposite, TransparentPixelsOverEmptyPlacesShowOnlyInOpaqueDraws) {
  GifImageSpec s = Solid(0, 0, 3, 1, 0);
  s.indices = {1, 0, 1};
  CGifAnimation a;
  ASSERT_TRUE(Load(a, GifWriter(4, 1, kFourColors).Control(0, 0, 0).Image(s).Bytes()));
  const GifScreen* screen = a.ComposeScreen(0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(State(screen->pixels[0]), kScreenSolid);
  EXPECT_EQ(State(screen->pixels[1]), kScreenOpaqueOnly);
  EXPECT_EQ(Rgb(screen->pixels[1]), 0u) << "in the colour of the transparent entry";
  EXPECT_EQ(State(screen->pixels[3]), kScreenEmpty) << "outside every frame";
}

// The shared GIF suite: every frame it gives, composited, against its raw RGBA reference.
// Frames with runs of transparent pixels (eight and more, fewer, none) over a screen part
// painted, part empty, part cleared, at widths around the eight-pixel step: the screen after
// each frame is what the per-pixel rule gives (a transparent pixel keeps a painted one and
// shows its own entry, for opaque draws only, over an empty one).
TEST(GifComposite, TransparentRunsAsThePerPixelRule) {
  for (uint16_t width : {1, 7, 8, 9, 16, 23, 64}) {
    const uint16_t height = 5;
    GifWriter w(static_cast<uint16_t>(width + 3), height, kFourColors, 0);
    std::vector<GifImageSpec> frames;
    uint32_t seed = width;
    for (int f = 0; f < 4; ++f) {
      GifImageSpec spec = Solid(static_cast<uint16_t>(f % 2), static_cast<uint16_t>(f % 3), width, 3, 0);
      for (size_t i = 0; i < spec.indices.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        // Mostly transparent (index 0) in long runs, with scattered colours.
        spec.indices[i] = ((seed >> 16) % 11 == 0) ? static_cast<uint8_t>(1 + (seed >> 8) % 3)
                          : (i / 9) % 3 == 1       ? static_cast<uint8_t>(1 + f % 3)
                                                   : 0;
      }
      frames.push_back(spec);
      w.Control(f == 2 ? 2 : 1, 10, f == 0 ? -1 : 0).Image(spec);
    }
    CGifAnimation a;
    ASSERT_TRUE(Load(a, w.Trailer().Bytes()));
    const uint32_t colours[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const int screenWidth = width + 3;
    std::vector<uint32_t> want(static_cast<size_t>(screenWidth) * height, kScreenEmpty << 24);
    for (int f = 0; f < 4; ++f) {
      if (f == 3) {  // frame 2 is restored to the background, which shows in opaque draws only
        const GifImageSpec& shown = frames[2];
        for (int y = shown.top; y < std::min<int>(height, shown.top + shown.height); ++y)
          for (int x = shown.left; x < std::min<int>(screenWidth, shown.left + shown.width); ++x)
            want[static_cast<size_t>(y) * screenWidth + x] = (kScreenOpaqueOnly << 24) | colours[0];
      }
      const GifImageSpec& spec = frames[static_cast<size_t>(f)];
      for (int y = 0; y < spec.height && spec.top + y < height; ++y)
        for (int x = 0; x < spec.width && spec.left + x < screenWidth; ++x) {
          const uint8_t index = spec.indices[static_cast<size_t>(y) * spec.width + x];
          uint32_t& pixel = want[static_cast<size_t>(spec.top + y) * screenWidth + spec.left + x];
          if (f == 0 || index != 0)
            pixel = (kScreenSolid << 24) | colours[index];
          else if ((pixel >> 24) == kScreenEmpty)
            pixel = (kScreenOpaqueOnly << 24) | colours[0];
        }
      const GifScreen* screen = a.ComposeScreen(f);
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(screen->pixels, want) << "width " << width << ", frame " << f;
    }
  }
}

struct SuiteConfig {
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::string Get(const std::string& section, const std::string& key) const {
    auto s = sections.find(section);
    if (s == sections.end()) return {};
    auto k = s->second.find(key);
    return k == s->second.end() ? std::string{} : k->second;
  }
};

SuiteConfig ReadConfig(const std::string& path) {
  SuiteConfig c;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    auto trim = [](std::string t) {
      size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
      return a == std::string::npos ? std::string{} : t.substr(a, b - a + 1);
    };
    c.sections[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return c;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, sep))
    if (!item.empty()) out.push_back(item);
  return out;
}

// Suite files where our reading differs from the suite's expectation, and why.
const std::map<std::string, std::string> kSuiteDeviations = {
    {"max-codes", "minimum code size 11: above 8 the stream is refused"},
    {"invalid-colors", "indices past the table are drawn black rather than refusing the image"},
    {"plain-text", "the image that follows the plain-text extension is shown"},
};

TEST(GifSuite, FramesMatchTheReferences) {
  const std::string dir = std::string(KOV_TESTDATA_DIR) + "/gif/pygif/";
  std::ifstream list(dir + "TESTS");
  std::string name;
  int checked = 0;
  while (std::getline(list, name)) {
    if (name.empty()) continue;
    SCOPED_TRACE(name);
    const SuiteConfig conf = ReadConfig(dir + name + ".conf");
    const int width = std::stoi(conf.Get("config", "width"));
    const int height = std::stoi(conf.Get("config", "height"));
    const std::vector<std::string> frames = Split(conf.Get("config", "frames"), ',');
    CGifAnimation a;
    const bool loaded = Load(a, ReadFile(dir + conf.Get("config", "input")));
    if (kSuiteDeviations.count(name)) continue;

    // A displayed frame is one image, or, unless the suite forces animation, the run of
    // images up to one that carries a delay.
    std::vector<int> lastImage;
    const bool force = conf.Get("config", "force-animation") == "yes";
    for (int i = 0; loaded && i < a.GetFrameCount(); ++i) {
      const bool delayed = ((a.Frame(i)->control >> 8) & 0xFFFF) != 0;
      if (force || delayed || i + 1 == a.GetFrameCount()) lastImage.push_back(i);
    }
    if (frames.empty()) {
      EXPECT_TRUE(lastImage.empty() || a.ComposeScreen(0) == nullptr) << "the suite expects no picture";
      continue;
    }
    ASSERT_TRUE(lastImage.empty() || lastImage.size() == frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
      const std::vector<uint8_t> rgba = ReadFile(dir + conf.Get(frames[f], "pixels"));
      ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
      const GifScreen* screen = lastImage.empty() ? nullptr : a.ComposeScreen(lastImage[f]);
      for (int p = 0; p < width * height; ++p) {
        const uint8_t* ref = &rgba[static_cast<size_t>(p) * 4];
        // Nothing loaded, or no picture at all: only a fully transparent reference matches.
        if (screen == nullptr) {
          ASSERT_EQ(ref[3], 0) << "pixel " << p;
          continue;
        }
        const uint32_t word = screen->pixels[static_cast<size_t>(p)];
        if (ref[3] == 0) {
          ASSERT_NE(State(word), kScreenSolid) << "frame " << f << " pixel " << p;
        } else {
          ASSERT_EQ(State(word), kScreenSolid) << "frame " << f << " pixel " << p;
          ASSERT_EQ(Rgb(word), (uint32_t{ref[0]} << 16) | (uint32_t{ref[1]} << 8) | ref[2])
              << "frame " << f << " pixel " << p;
        }
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(GifSuite, DamagedRealWorldFilesFailWithoutHugeAllocations) {
  const std::string dir = std::string(KOV_TESTDATA_DIR) + "/gif/pillow/";
  for (const char* file : {"decompression_bomb.gif", "zero_width.gif"}) {
    CGifAnimation a;
    EXPECT_FALSE(Load(a, ReadFile(dir + file))) << file;
  }
  for (const char* file : {"background_outside_palette.gif", "no_palette.gif", "test_extents.gif"}) {
    CGifAnimation a;
    ASSERT_TRUE(Load(a, ReadFile(dir + file))) << file;
    for (int n = 0; n < a.GetFrameCount(); ++n) EXPECT_NE(a.ComposeScreen(n), nullptr) << file;
  }
}

}  // namespace
}  // namespace kov
