// Writes the seed corpus of the frame reader's fuzz target: project streams in each frame
// form (plain, stored and zlib wrappers, nested, empty, bad versions), with settings bytes
// that steer the fuzz target through every string form, and a stand-alone file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "writers/kov_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the fuzz target reads after the frame: a selector byte, then the value.
Bytes Settings() {
  kov::ArchiveWriter w;
  w.WriteByte(0).WriteInt(1);
  w.WriteByte(3).WriteDouble(2.5);
  w.WriteByte(4).WriteString("Untitled");
  w.WriteByte(4).WriteString(std::string(300, 'w'));
  w.WriteByte(4).WriteString("long", kov::StringForm::Long);
  w.WriteByte(4).WriteWideString(u"wide \u00e9");
  w.WriteByte(4).WriteWideString(u"wide", kov::StringForm::Word);
  w.WriteByte(5).WriteU16(3).WriteRaw("abc");
  w.WriteByte(6).WriteInt(2).WriteInt(7).WriteInt(8);
  return w.Bytes();
}

Bytes Project(int version) {
  kov::KovWriter w(version);
  w.WriteHeader();
  if (version >= 13) w.WriteNotWrapped();
  w.Archive().WriteRaw(Settings());
  return w.Bytes();
}

Bytes Stored(int version, const Bytes& inner) {
  return kov::KovWriter(version).WriteHeader().WriteStoredWrapper(inner).Bytes();
}

Bytes Zlib(int version, const Bytes& inner) {
  return kov::KovWriter(version).WriteHeader().WriteZlibWrapper(inner).Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);

  Bytes wide;
  {
    kov::KovWriter w(20);
    w.Archive().WriteWideString(u"KOVRANdel20");
    w.WriteNotWrapped().Archive().WriteRaw(Settings());
    wide = w.Bytes();
  }
  const Bytes program = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  kov::StandaloneTrailerFields oneInstance;
  oneInstance.flag = "ONEINSTANCE";

  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"plain_v12", Project(12)},
      {"plain_v40", Project(40)},
      {"stored_v20", Stored(20, Project(12))},
      {"zlib_v20", Zlib(20, Project(30))},
      {"nested_zlib_stored", Zlib(20, Stored(21, Zlib(22, Project(12))))},
      {"empty_wrapper", kov::KovWriter(20).WriteHeader().WriteWrapperFields(0, 0, {}).Bytes()},
      {"short_inflate",
       kov::KovWriter(20).WriteHeader().WriteWrapperFields(4000, 9, kov::ZlibCompress(Project(12))).Bytes()},
      {"wide_header", wide},
      {"version_0", kov::KovWriter(0).WriteHeader("KOVRANdel").Bytes()},
      {"standalone", kov::AppendStandaloneProject(program, Zlib(20, Project(12)), oneInstance)},
  };
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
      return 1;
    }
  }
  return 0;
}
