/*
 * Checks that the signature, version and stage of an SWF file come out right for plain, zlib and
 * LZMA movies, and that damaged files are refused. Recorded movies are compared with a table; the
 * others are built by WriteSwf, put in a ScratchFolder and read back through CSwfHeaderReader or
 * the two free functions that start from a path. On failure GetSwfFileVersion gives -1 and
 * GetSwfFrameRect a nonzero result. The last test drives CSwfBitReader on raw bytes.
 */
#include "imaging/swf_header_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/swf_writer.h"

namespace kov {
namespace {

using test::SwfCompression;
using test::SwfMovie;
using test::WriteSwf;

struct RealMovie {
  const char* file;
  char signature;
  int version;
  int width;
  int height;
};

// The values of the folder's SOURCE.md; a negative stage counts as 0.
const RealMovie kRealMovies[] = {
    {"avm1_attach_movie_export_not_yet_run.swf", 'F', 6, 200, 200},
    {"swf_length_zero_original.swf", 'F', 8, 550, 400},
    {"swf_length_zero.swf", 'F', 8, 550, 400},
    {"swf_length_too_long.swf", 'F', 8, 550, 400},
    {"avm2_scopes_dont_cache_order-1.swf", 'F', 10, 0, 0},
    {"avm1_named_shapes.swf", 'F', 32, 10, 10},
    {"import_assets_empty_url.swf", 'C', 6, 640, 480},
    {"avm1_looping_real_1_declared_2.swf", 'C', 9, 550, 400},
    {"avm2_movieclip_queued_noop_goto_swf10.swf", 'C', 10, 550, 400},
    {"avm1_frame_size_translated_negative.swf", 'C', 15, 200, 200},
    {"avm2_json_errors.swf", 'C', 23, 659, 591},
    {"visual_edittext_edittext_negative_bounds.swf", 'C', 43, 200, 150},
    {"avm2_displayobject_mask_self_referential.swf", 'Z', 50, 500, 375},
    {"avm2_stage_framerate_zero.swf", 'Z', 15, 500, 375},
};

TEST(SwfHeaderReader, RealMoviesGiveTheirSignatureVersionAndStage) {
  for (const RealMovie& m : kRealMovies) {
    SCOPED_TRACE(m.file);
    const std::string path = std::string(KOV_TESTDATA_DIR) + "/swf/" + m.file;
    CSwfHeaderReader header;
    ASSERT_TRUE(header.Read(path));
    EXPECT_EQ(header.signature, m.signature);
    EXPECT_EQ(header.version, m.version);
    EXPECT_EQ(GetSwfFileVersion(path), m.version);
    Rect frame{};
    ASSERT_EQ(GetSwfFrameRect(path, frame), 0);
    EXPECT_EQ(SwfStageWidth(frame), m.width);
    EXPECT_EQ(SwfStageHeight(frame), m.height);
  }
}

std::string Bytes(const std::vector<uint8_t>& b) {
  return std::string(b.begin(), b.end());
}

TEST(SwfHeaderReader, WrittenMoviesOfEachSignature) {
  struct Case {
    SwfCompression compression;
    char signature;
  };
  const Case cases[] = {
      {SwfCompression::kNone, 'F'}, {SwfCompression::kZlib, 'C'}, {SwfCompression::kLzma, 'Z'}};
  ScratchFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    SwfMovie movie;
    movie.compression = c.compression;
    movie.version = 9;
    // Coordinates are in twips, 20 to a pixel: (10900 + 100) / 20 = 550 and (8040 - 40) / 20 =
    // 400. With the origin off zero, a size taken from the right and bottom edges alone would be
    // wrong, and the negative edge needs sign extension.
    movie.xMin = -100;
    movie.xMax = 10900;  // 550 x 400 pixels, off the origin
    movie.yMin = 40;
    movie.yMax = 8040;
    const std::string path = dir.Write("m.swf", Bytes(WriteSwf(movie)));
    CSwfHeaderReader header;
    ASSERT_TRUE(header.Read(path));
    EXPECT_EQ(header.signature, c.signature);
    EXPECT_EQ(header.compressed, c.compression != SwfCompression::kNone);
    EXPECT_EQ(header.version, 9);
    EXPECT_EQ(header.frame.left, -100);
    EXPECT_EQ(header.frame.right, 10900);
    EXPECT_EQ(header.frame.top, 40);
    EXPECT_EQ(header.frame.bottom, 8040);
    EXPECT_EQ(SwfStageWidth(header.frame), 550);
    EXPECT_EQ(SwfStageHeight(header.frame), 400);
  }
}

// Cuts each file at every length from 0 to one byte short of the whole. The frame is at the start
// of the body, so a long cut may still hold it, yet it must fail: the stream has to be complete.
TEST(SwfHeaderReader, EveryCutOfACompressedMovieFails) {
  ScratchFolder dir;
  for (SwfCompression compression : {SwfCompression::kZlib, SwfCompression::kLzma}) {
    SwfMovie movie;
    movie.compression = compression;
    movie.fsCommand = "KOV";
    movie.fsArgument = "Show Marker";
    const std::vector<uint8_t> whole = WriteSwf(movie);
    for (size_t size = 0; size < whole.size(); ++size) {
      const std::string path = dir.Write("cut.swf", std::string(whole.begin(), whole.begin() + size));
      // A failed call must not write to the caller's rectangle, so the 1 and the 4 put in here
      // have to survive it.
      Rect frame{1, 2, 3, 4};
      EXPECT_EQ(GetSwfFileVersion(path), -1) << size;
      EXPECT_NE(GetSwfFrameRect(path, frame), 0) << size;
      EXPECT_EQ(frame.left, 1);
      EXPECT_EQ(frame.bottom, 4);
    }
  }
}

TEST(SwfHeaderReader, BadFilesAreUnreadable) {
  ScratchFolder dir;
  SwfMovie deflated;
  deflated.compression = SwfCompression::kZlib;
  std::vector<uint8_t> corrupt = WriteSwf(deflated);
  // Byte 12 is the fifth byte of the zlib stream, which starts after the 8 uncompressed header
  // bytes; the XOR with a nonzero value is sure to change it.
  corrupt[12] ^= 0x5A;
  // A copy, so it stays zlib; a declared 10 leaves just 2 bytes for the body after the 8 of the
  // header.
  SwfMovie tooLong = deflated;
  // The output is 8 + the body; declaring less than the inflated body fails.
  tooLong.declaredLength = 10;
  std::vector<uint8_t> plain = WriteSwf(SwfMovie{});
  std::vector<uint8_t> otherSignature = plain;
  otherSignature[0] = 'G';
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text file", "hello, this is not a movie at all\n"},
      {"other signature", Bytes(otherSignature)},
      {"header only", Bytes(plain).substr(0, 8)},
      {"corrupt zlib", Bytes(corrupt)},
      {"declared length below output", Bytes(WriteSwf(tooLong))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("bad.swf", c.bytes);
    EXPECT_EQ(GetSwfFileVersion(path), -1);
    Rect frame{};
    EXPECT_NE(GetSwfFrameRect(path, frame), 0);
  }
  EXPECT_EQ(GetSwfFileVersion(dir.Path() + "/missing.swf"), -1);
  EXPECT_EQ(GetSwfFileVersion(dir.Path()), -1);
}

// The reader's memory never follows the declared length: run in a child whose address
// space is too small for a buffer of that length (the sanitizers refuse such a buffer by
// the test's options instead, since they cannot run under an address-space limit). An
// LZMA stream is ended by the declared length, so there a short stream fails instead.
TEST(SwfHeaderReader, HugeDeclaredLengthReadsInLittleMemory) {
  ScratchFolder dir;
  for (SwfCompression compression : {SwfCompression::kZlib, SwfCompression::kLzma}) {
    const bool reads = compression == SwfCompression::kZlib;
    SwfMovie movie;
    movie.compression = compression;
    movie.declaredLength = 0xFFFFFFFFu;
    const std::string path = dir.Write("huge.swf", Bytes(WriteSwf(movie)));
    // An ordinary process cannot raise its hard limit again, so the limit is set in a child and
    // the test process keeps its own address space.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
      // 512 MiB, an eighth of the almost 4 GiB the file declares.
      rlimit limit{512u << 20, 512u << 20};
      setrlimit(RLIMIT_AS, &limit);
#endif
      Rect frame{};
      // Exit code 0 means the expected outcome: zlib gives true == true, LZMA false == false.
      // _exit skips the exit handlers and static destructors inherited from the test process,
      // which belong to the parent.
      _exit((GetSwfFrameRect(path, frame) == 0 && SwfStageWidth(frame) == 550) == reads ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(compression);
  }
}

TEST(SwfHeaderReader, BitReaderReadsAcrossWindows) {
  // Bits are taken most significant first, continuing into the next byte and, past a full
  // window, into the next window of the file.
  std::string bytes(CSwfBitReader::kWindowSize + 2, '\0');
  bytes[0] = static_cast<char>(0xB4);  // 1011 0100
  bytes[1] = static_cast<char>(0x80);
  bytes[CSwfBitReader::kWindowSize - 1] = static_cast<char>(0x01);
  bytes[CSwfBitReader::kWindowSize] = static_cast<char>(0xC0);
  ScratchFolder dir;
  const std::string path = dir.Write("bits", bytes);
  CSwfBitReader bits;
  ASSERT_TRUE(bits.Open(path));
  EXPECT_FALSE(bits.Open(path));
  uint32_t v = 0;
  int32_t s = 0;
  ASSERT_TRUE(bits.ReadBits(3, v));
  EXPECT_EQ(v, 0b101u);
  ASSERT_TRUE(bits.ReadSignedBits(6, s));  // 1 0100 1 -> -23
  EXPECT_EQ(s, -23);
  // 3 + 6 + 7 bits end byte 1, so the loop below reads whole bytes and stops just before the
  // window's last one.
  ASSERT_TRUE(bits.ReadBits(7, v));
  for (size_t i = 2; i < CSwfBitReader::kWindowSize - 1; ++i) ASSERT_TRUE(bits.ReadBits(8, v));
  // Eight bits 00000001 from the last byte of the first window and the top two bits of 0xC0 from
  // the next give 7.
  ASSERT_TRUE(bits.ReadBits(10, v));
  EXPECT_EQ(v, 0b0000000111u);
  // The 6 bits left of 0xC0 and the 8 of the final byte end the file exactly, so a single further
  // bit must fail.
  ASSERT_TRUE(bits.ReadBits(14, v));
  EXPECT_FALSE(bits.ReadBits(1, v));
}

}  // namespace
}  // namespace kov
