// Writes the seed corpus of the project reader's fuzz target: whole projects at the
// versions where the window settings and the document change their layout, with pages,
// objects, a backdrop picture, a window shape and embedded files, plain and wrapped.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "writers/document_record_writer.h"
#include "writers/kov_writer.h"

namespace {

// The content is the same for every version except for the title and the form of the sound file's
// data; ProjectStreamBytes gets the version separately, so callers must pass the same one to both.
kov::WindowSettingsSpec Settings(int version) {
  kov::WindowSettingsSpec s;
  s.title = "Seed " + std::to_string(version);
  s.backdropOn = 1;
  s.backdropHasPicture = 1;
  s.backdropPictureWidth = 2;
  s.backdropPictureHeight = 2;
  // 12 bytes are 2 by 2 pixels of three bytes each, matching the size set above.
  s.backdropBlock.data = std::vector<uint8_t>(12, 0x80);
  s.unusedList37 = {1, 2};
  kov::PageRecordSpec page = kov::NamedPage("Start");
  kov::ObjectRecordSpec text;
  text.name = "Hello";
  text.text = "Hello";
  text.right = 80;
  text.bottom = 20;
  page.objects.push_back(text);
  // The page is copied into the list, so its object has to be added before this line.
  s.document.pages = {page, kov::NamedPage("Second")};
  s.document.polygon = {{0, 0}, {40, 0}, {20, 30}};
  s.document.hasMask = 1;
  s.document.maskWidth = 3;
  s.document.maskHeight = 2;
  // One entry per mask cell, 3 by 2, so the count must follow the width and height.
  s.document.mask = {255, 0, 255, 0, 0, 0};
  // The second file names a data form only from version 11 on: of the versions written below, 2 to
  // 10 get none and 12 to 30 get zlib.
  s.document.files = {
      kov::FileRecord(10, "CURSOR_1.CUR", {1, 2, 3}),
      kov::FileRecord(1, "a.wav", std::vector<uint8_t>(64, 7),
                      version >= 11 ? std::optional(kov::EmbeddedDataForm::kZlib) : std::nullopt)};
  return s;
}

// The stream is a temporary, so the file is closed when the statement ends.
void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (int version : {2, 4, 7, 8, 10, 12, 13, 19, 30}) {
    const std::vector<uint8_t> project = kov::ProjectStreamBytes(version, Settings(version));
    Write(dir / ("project_v" + std::to_string(version)), project);
  }
  // A complete project with its own header becomes the content of the wrapper, so the reader meets
  // a second header after inflating.
  const std::vector<uint8_t> inner = kov::ProjectStreamBytes(30, Settings(30));
  Write(dir / "zlib_wrapped", kov::KovWriter(30).WriteHeader().WriteZlibWrapper(inner).Bytes());
  // Sixteen filler bytes take the place of the program in front of the project.
  Write(dir / "standalone", kov::AppendStandaloneProject(std::vector<uint8_t>(16, 0x90), inner));
  return 0;
}
