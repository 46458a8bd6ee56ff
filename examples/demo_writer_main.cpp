// Writes the demo project, and makes the stand-alone player: the bare program with the
// project and the stand-alone trailer appended.
//   kov_demo_writer project OUT.kov
//   kov_demo_writer standalone BARE-PROGRAM OUT-PROGRAM
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "examples/demo_project.h"
#include "writers/kov_writer.h"

namespace {

// Writes to a ".part" file beside the target and then renames it, so the target's name is not used
// while the bytes are being written. Being in the same folder keeps both names on one file system,
// which rename needs.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, bool executable) {
  const std::string temp = path + ".part";
  {
    // The inner scope closes the stream, and so flushes its buffer, before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  if (executable) chmod(temp.c_str(), 0755);
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Replaces what bytes held. A file that cannot be opened gives false; an empty one gives true and
// no bytes.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// Returns 0 on success, 1 when a file cannot be read or written and 2 for wrong arguments. Both
// modes build the project afresh, so the stand-alone one needs no project file.
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "project") == 0) {
    if (WriteFile(argv[2], kov::DemoProjectBytes(), false)) return 0;
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "standalone") == 0) {
    std::vector<uint8_t> program;
    if (!ReadFile(argv[2], program)) {
      std::fprintf(stderr, "cannot read %s\n", argv[2]);
      return 1;
    }
    kov::StandaloneTrailerFields fields;
    fields.mutexName = std::string(kov::kDemoInstanceGuid);
    if (WriteFile(argv[3], kov::AppendStandaloneProject(program, kov::DemoProjectBytes(), fields), true))
      return 0;
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  std::fprintf(stderr, "usage: %s project OUT.kov | standalone BARE-PROGRAM OUT-PROGRAM\n", argv[0]);
  return 2;
}
