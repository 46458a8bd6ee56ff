// Writes the seed corpus of the pages fuzz target: page and object records at the
// versions where the format changes, with pictures in every encoding, a transition
// mask, scripts, a GIF and a metafile.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "writers/object_record_writer.h"
#include "writers/page_record_writer.h"
#include "writers/script_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives every kind the same polygons, group, script and tooltip; only kinds 14 and 16 get extra
// data. The encoding argument applies to the first picture alone, since the third picture and the
// backup have fixed encodings.
kov::ObjectRecordSpec Object(int kind, kov::PictureEncoding encoding) {
  kov::ObjectRecordSpec o;
  o.kind = kind;
  o.name = "Obj" + std::to_string(kind);
  o.left = 1, o.top = 2, o.right = 30, o.bottom = 40;
  o.params[0] = 2, o.params[1] = 2;
  o.pictures[0] = kov::PictureSpec::Solid(encoding, 3, 2, 10, 20, 30);
  o.pictures[2] = kov::PictureSpec::Solid(kov::PictureEncoding::kRaw, 2, 2, 255, 255, 255);
  o.backup = kov::PictureSpec::Solid(kov::PictureEncoding::kZlib, 2, 2, 1, 1, 1);
  o.polygon = {{0, 0}, {5, 0}, {0, 5}};
  o.basePolygon = {{0, 0}, {1, 1}};
  o.groupMembers = {"a", "b"};
  kov::ScriptSpec click;
  click.commands.resize(1);
  click.commands[0].target = "Obj";
  click.commands[0].argumentCount = 1;
  o.scripts[1] = kov::ScriptBytes(click);
  // Four bytes precede the GIF89a signature. A 1 by 1 screen without a colour table follows, then
  // at once the ';' trailer, so the stream holds no frame.
  if (kind == 16) o.gifBytes = {0, 0, 0, 0, 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
  if (kind == 14) o.metafile = kov::MetafileSpec{{}, {1, 2, 3, 4}};
  o.tooltipFlag = 1;
  o.tooltipText = "tip";
  return o;
}

kov::PageRecordSpec Page(int version) {
  kov::PageRecordSpec p;
  p.name = "Page";
  p.cursor = 3;
  p.hasBackground = 1;
  // Of the versions main writes, 1 to 19 take the old encoding and 21 upwards the zlib one.
  p.background = {version > 20 ? kov::BackgroundEncoding::kZlib : kov::BackgroundEncoding::kOld, 2, 2,
                  Bytes(12, 0x40), false};
  p.objects = {Object(3, kov::PictureEncoding::kZlib), Object(12, kov::PictureEncoding::kOld)};
  p.maskWidth = 2, p.maskHeight = 2;
  // Four mask bytes, matching the 2 by 2 mask size above.
  p.transition = kov::TransitionBlockSpec::Zlib({0, 1, 2, 3});
  return p;
}

// Puts the two bytes that pages_fuzzer.cpp reads first ahead of the records. It takes the version
// modulo 32, so versions must stay below 32, and bit 0 of the mode: 0 for pages, 1 for objects.
void Save(const std::filesystem::path& path, uint8_t version, uint8_t mode, const Bytes& records) {
  std::ofstream out(path, std::ios::binary);
  out.put(static_cast<char>(version)).put(static_cast<char>(mode));
  out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (int v : {1, 3, 4, 10, 11, 18, 19, 21, 22, 23, 24, 27, 28, 30})
    Save(dir / ("page_v" + std::to_string(v)), static_cast<uint8_t>(v), 0, kov::PageRecordBytes(v, Page(v)));
  const std::pair<int, kov::PictureEncoding> kinds[] = {
      {3, kov::PictureEncoding::kZlib},          {5, kov::PictureEncoding::kJpegUnpacked},
      {6, kov::PictureEncoding::kOld},           {12, kov::PictureEncoding::kRaw},
      {14, kov::PictureEncoding::kZlibUnpacked}, {16, kov::PictureEncoding::kRaw},
      {19, kov::PictureEncoding::kRaw},          {22, kov::PictureEncoding::kOld},
      {29, kov::PictureEncoding::kOld}};
  // One version byte covers the whole file, so all nine records in it are written for the same
  // version.
  for (int v : {6, 7, 20, 21, 25, 26, 30}) {
    Bytes records;
    for (const auto& [kind, encoding] : kinds) {
      const Bytes one = kov::ObjectRecordBytes(v, Object(kind, encoding));
      // Records are joined without a separator: the reader starts each where the last one ended,
      // so a record that ends the load hides those after it.
      records.insert(records.end(), one.begin(), one.end());
    }
    Save(dir / ("objects_v" + std::to_string(v)), static_cast<uint8_t>(v), 1, records);
  }
  return 0;
}
