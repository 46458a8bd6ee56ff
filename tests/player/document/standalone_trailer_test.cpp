/*
 * Builds stand-alone files in memory by appending a project to a short program stub, then checks
 * what the trailer reader finds at their end. AppendStandaloneProject lays out program, project,
 * instance fields and closing marker, and a StandaloneTrailerFields value lets a test spoil one of
 * those fields at a time. ReadStandaloneTrailer returns either a trailer or a message, and the
 * block it locates is then fetched as a part of the bytes or through a byte source. The last test
 * repeats the round trip through a real temporary file.
 */
#include "player/document/standalone_trailer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "writers/kov_writer.h"

namespace kov {
namespace {

using Bytes = std::vector<uint8_t>;

// Twelve bytes, so a block appended directly behind the program starts at offset 12.
const Bytes kProgram = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8};

Bytes Project() {
  KovWriter w(20);
  w.WriteHeader().WriteNotWrapped();
  w.Archive().WriteInt(12345);
  return w.Bytes();
}

TEST(StandaloneTrailer, FindsTheAppendedProjectAndTheInstanceFields) {
  const Bytes project = Project();
  StandaloneTrailerFields fields;
  fields.flag = "ONEINSTANCE";
  const Bytes file = AppendStandaloneProject(kProgram, project, fields);

  const StandaloneTrailerRead r = ReadStandaloneTrailer(file);
  ASSERT_TRUE(r.trailer) << r.message;
  EXPECT_EQ(r.message, "");
  EXPECT_TRUE(r.trailer->oneInstance);
  EXPECT_EQ(r.trailer->mutexName, "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  // The 49 bytes behind the project are the 11 characters of the flag plus the 38 of the mutex
  // name with its braces.
  EXPECT_EQ(r.trailer->blockSize, project.size() + 49);
  EXPECT_EQ(r.trailer->blockOffset, kProgram.size());

  // The block is the project followed by the flag and the mutex name, which a reader of
  // the project never reaches.
  const auto block = StandaloneBlock(file, *r.trailer);
  ASSERT_EQ(block.size(), project.size() + 49);
  EXPECT_TRUE(std::equal(project.begin(), project.end(), block.begin()));
  EXPECT_EQ(std::string(block.begin() + project.size(), block.begin() + project.size() + 11), "ONEINSTANCE");
  // Reading through a byte source must give the same bytes as taking the block straight from the
  // file in memory.
  const auto copy = ReadStandaloneBlock(MemoryByteSource(file), *r.trailer);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(std::equal(copy->begin(), copy->end(), block.begin(), block.end()));
}

TEST(StandaloneTrailer, OnlyTheExactFlagTextAsksForOneInstance) {
  const struct {
    const char* flag;
    bool oneInstance;
  } cases[] = {
      {"ONEINSTANCE", true}, {"ONEINSTANCe", false}, {"oNEINSTANCE", false}, {"ONEINSTANC", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    StandaloneTrailerFields fields;
    fields.flag = c.flag;
    const auto r = ReadStandaloneTrailer(AppendStandaloneProject(kProgram, Project(), fields));
    // A flag that does not match is no corruption: the trailer is still found and just oneInstance
    // is false.
    ASSERT_TRUE(r.trailer);
    EXPECT_EQ(r.trailer->oneInstance, c.oneInstance);
  }
}

TEST(StandaloneTrailer, RefusesFilesWithoutAValidTrailer) {
  const Bytes project = Project();
  const Bytes good = AppendStandaloneProject(kProgram, project);
  // The block ends 14 bytes before the end of the file, so its offset is the file size minus 14
  // minus N, which is 0 for this N.
  const uint32_t wholeFile = static_cast<uint32_t>(good.size() - 14);  // N reaching the first byte

  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // Each file made here differs from the good one in the single field that the callback changes,
  // so a refusal can be traced to that field.
  auto with = [&](auto change) {
    StandaloneTrailerFields f;
    change(f);
    return AppendStandaloneProject(kProgram, project, f);
  };
  // Message (1) stands for a file that is too short or lacks the marker, message (2) for a block
  // that does not fit. Behind the project lie 49 + 14 = 63 bytes, so the last 62 are one too few.
  // With N one too large the block would begin on the program's last byte instead of the project's
  // first, and 0xFFFFFFFF must not wrap round into a valid offset.
  const Case cases[] = {
      {"no STANDALONE", with([](auto& f) { f.standalone = "STANDALONe"; }), "Corrupted stand-alone file (1)"},
      {"shorter than the trailer", Bytes(good.end() - 62, good.end()), "Corrupted stand-alone file (1)"},
      {"empty file", Bytes{}, "Corrupted stand-alone file (1)"},
      {"N one byte too large", with([&](auto& f) { f.blockSize = project.size() + 50; }),
       "Corrupted stand-alone file (2)"},
      {"N reaching before the file's start", with([&](auto& f) { f.blockSize = wholeFile + 1; }),
       "Corrupted stand-alone file (2)"},
      {"N of 0xFFFFFFFF", with([](auto& f) { f.blockSize = 0xFFFFFFFF; }), "Corrupted stand-alone file (2)"},
      {"appended data without the magic",
       AppendStandaloneProject(kProgram, Bytes{9, 'K', 'O', 'V', 'R', 'A', 'N', 'd', 'e', 'X'}),
       "Corrupted stand-alone file (2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = ReadStandaloneTrailer(c.file);
    EXPECT_FALSE(r.trailer);
    EXPECT_EQ(r.message, c.message);
  }
}

// With no program in front, N equals the file size minus 14, the largest value that is still
// accepted.
TEST(StandaloneTrailer, ABlockMayStartAtTheFilesFirstByte) {
  const Bytes project = Project();
  const Bytes file = AppendStandaloneProject({}, project);
  const auto r = ReadStandaloneTrailer(file);
  ASSERT_TRUE(r.trailer) << r.message;
  EXPECT_EQ(r.trailer->blockOffset, 0u);
}

TEST(StandaloneTrailer, ReadsThroughAFile) {
  const Bytes project = Project();
  const Bytes file = AppendStandaloneProject(kProgram, project);
  // The process id keeps test processes running at the same time from writing to the same file.
  const auto path = std::filesystem::temp_directory_path() / ("kov_trailer_" + std::to_string(getpid()));
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened below.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

  std::string cause;
  auto source = FileByteSource::Open(path.string(), &cause);
  ASSERT_TRUE(source) << cause;
  const auto r = ReadStandaloneTrailer(*source);
  ASSERT_TRUE(r.trailer) << r.message;
  const auto block = ReadStandaloneBlock(*source, *r.trailer);
  ASSERT_TRUE(block);
  EXPECT_TRUE(std::equal(project.begin(), project.end(), block->begin()));
  // The source goes before the file is removed, and the Open after that must fail because the path
  // no longer exists.
  source.reset();
  std::filesystem::remove(path);

  EXPECT_FALSE(FileByteSource::Open(path.string(), &cause));
  EXPECT_FALSE(cause.empty());
  // A directory is refused as well, although its path exists.
  EXPECT_FALSE(FileByteSource::Open(std::filesystem::temp_directory_path().string(), &cause));
}

}  // namespace
}  // namespace kov
