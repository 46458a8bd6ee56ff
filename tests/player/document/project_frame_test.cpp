/*
 * Feeds hand-built byte streams to ReadProjectFrame, which reads a header, unpacks the wrappers
 * around the inner stream and stops where the window settings begin. From version 13 a flag after
 * the header tells whether a wrapper follows; its content is a full stream with a header of its
 * own, so the same steps repeat inward. The tests pin the outcome, the version of the last header
 * read, the wrapper depth and the messages. LooksLikeProject is checked alongside, since both must
 * agree on which bytes count as a project.
 */
#include "player/document/project_frame.h"

#include <gtest/gtest.h>

#include <climits>

#include "writers/kov_writer.h"

namespace kov {
namespace {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<std::string>;

constexpr int32_t kSettingsMark = 0x5E771265;  // stands for the window settings
const char* const kNewer = "This file is corrupted or it was created for new version of KOV player.";
const char* const kInflate = "Uncompression failed (Secure layer)";

// A project stream whose settings begin with kSettingsMark and carry `padding` more ints.
Bytes Project(int version, int padding = 0) {
  KovWriter w(version);
  w.WriteHeader();
  if (version >= 13) w.WriteNotWrapped();
  w.Archive().WriteInt(kSettingsMark);
  for (int i = 0; i < padding; ++i) w.Archive().WriteInt(i);
  return w.Bytes();
}

Bytes Stored(int version, const Bytes& inner) {
  return KovWriter(version).WriteHeader().WriteStoredWrapper(inner).Bytes();
}
Bytes Zlib(int version, const Bytes& inner) {
  return KovWriter(version).WriteHeader().WriteZlibWrapper(inner).Bytes();
}
// Writes size and length as given, even when they contradict the payload. A `stored` of 0 means
// the payload is taken as it is; other values state the length of packed data.
Bytes Fields(int version, uint32_t size, int32_t stored, const Bytes& payload) {
  return KovWriter(version).WriteHeader().WriteWrapperFields(size, stored, payload).Bytes();
}

// A failed ASSERT leaves only this helper, not the calling test. Reading the mark first proves
// that the reader stands on the first settings byte.
void ExpectSettings(const ProjectFrame& f, int version) {
  ASSERT_EQ(f.status, LoadOutcome::Read);
  EXPECT_EQ(f.version, version);
  ArchiveReader ar = f.SettingsReader();
  EXPECT_EQ(ar.Version(), version);
  EXPECT_EQ(ar.ReadInt(), kSettingsMark);
}

TEST(ProjectFrame, HeaderGivesTheVersion) {
  struct Case {
    const char* header;
    LoadOutcome status;
    int version;
  };
  // The magic is cut out wherever it occurs and the rest is read as a decimal number:
  // "KOVRANdel1KOVRANdel5" leaves "15", while "xKOVRANdel7" leaves "x7", which gives 0. Version 0
  // is refused, -3 passes, and a number too large is held at INT_MAX. Without the exact magic,
  // case included, the result is LoadFailed.
  const Case cases[] = {
      {"KOVRANdel40", LoadOutcome::Read, 40},
      {"KOVRANdel", LoadOutcome::BadVersion, 0},
      {"KOVRANdel12", LoadOutcome::Read, 12},
      {"40KOVRANdel", LoadOutcome::Read, 40},
      {"KOVRANdel12abc", LoadOutcome::Read, 12},
      {"KOVRANdel  7", LoadOutcome::Read, 7},
      {"KOVRANdel-3", LoadOutcome::Read, -3},
      {"KOVRANdel1KOVRANdel5", LoadOutcome::Read, 15},
      {"xKOVRANdel7", LoadOutcome::BadVersion, 0},
      {"KOVRANdel0x1F", LoadOutcome::BadVersion, 0},
      // One pass: the occurrence that the removal brings together stays.
      {"KOVRKOVRANdelANdel5", LoadOutcome::BadVersion, 0},
      {"KOVRANdel99999999999", LoadOutcome::Read, INT_MAX},
      {"kovrandel40", LoadOutcome::LoadFailed, 0},
      {"KOVRANde", LoadOutcome::LoadFailed, 0},
      {"", LoadOutcome::LoadFailed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    KovWriter w(0);
    w.WriteHeader(c.header).WriteNotWrapped();
    w.Archive().WriteInt(kSettingsMark);
    const ProjectFrame f = ReadProjectFrame(w.Bytes());
    EXPECT_EQ(f.status, c.status);
    // The hand-off's test of a file and the reader agree on what a project is.
    EXPECT_EQ(LooksLikeProject(w.Bytes()), c.status != LoadOutcome::LoadFailed);
    EXPECT_EQ(f.version, c.version);
    EXPECT_EQ(f.messages, c.status == LoadOutcome::BadVersion ? Messages{kNewer} : Messages{});
    if (c.status == LoadOutcome::Read) {
      // Versions before 13 have no wrapped flag; the settings start at once.
      ArchiveReader ar = f.SettingsReader();
      if (c.version < 13) {
        // The flag was written for every case, so below version 13 its 0 turns up as an ordinary
        // settings value before the mark.
        EXPECT_EQ(ar.ReadInt(), 0);
      }
      EXPECT_EQ(ar.ReadInt(), kSettingsMark);
    }
  }
}

TEST(ProjectFrame, HeaderInSixteenBitCharacters) {
  KovWriter w(20);
  w.Archive().WriteWideString(u"KOVRANdel20");
  w.WriteNotWrapped().Archive().WriteInt(kSettingsMark);
  ExpectSettings(ReadProjectFrame(w.Bytes()), 20);
  EXPECT_TRUE(LooksLikeProject(w.Bytes()));
}

TEST(ProjectFrame, StreamsThatBreakOff) {
  const Bytes v12 = Project(12);
  const Bytes v20 = Project(20);
  const Bytes stored = Stored(20, v12);
  // The header's length is the base for the cuts below. Flag, size and stored length take four
  // bytes each, so 3 bytes past the header lies in the flag, 6 in the size and 10 in the stored
  // length.
  const Bytes header20 = KovWriter(20).WriteHeader().Bytes();
  struct Case {
    const char* name;
    Bytes bytes;
    LoadOutcome status;
  };
  const Case cases[] = {
      {"empty", {}, LoadOutcome::LoadFailed},
      {"inside the header's length", {0xFF, 0x0B}, LoadOutcome::LoadFailed},
      {"inside the header's characters", Bytes(v12.begin(), v12.begin() + 5), LoadOutcome::LoadFailed},
      {"before the wrapped flag", header20, LoadOutcome::Broken},
      {"inside the wrapped flag", Bytes(v20.begin(), v20.begin() + header20.size() + 3), LoadOutcome::Broken},
      {"inside the wrapper's size", Bytes(stored.begin(), stored.begin() + header20.size() + 6),
       LoadOutcome::Broken},
      {"inside the stored flag", Bytes(stored.begin(), stored.begin() + header20.size() + 10),
       LoadOutcome::Broken},
      {"inside the stored bytes", Bytes(stored.begin(), stored.end() - 1), LoadOutcome::Broken},
      {"stored size beyond the end", Fields(20, 0xFFFFFFFF, 0, v12), LoadOutcome::Broken},
      {"packed length beyond the end", Fields(20, 100, 0x7FFFFFFF, v12), LoadOutcome::Broken},
      {"negative packed length", Fields(20, 100, -1, v12), LoadOutcome::Broken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProjectFrame f = ReadProjectFrame(c.bytes);
    EXPECT_EQ(f.status, c.status);
    // LoadFailed means that no header could be read. Once one is, a break gives Broken and the
    // bytes still count as a project.
    EXPECT_EQ(LooksLikeProject(c.bytes), c.status != LoadOutcome::LoadFailed);
    EXPECT_TRUE(f.messages.empty());
  }
}

TEST(ProjectFrame, WrapperOfSizeZeroLeavesTheProjectEmpty) {
  // A whole project follows the zero size, yet it is not read: the version stays 20 and does not
  // become 12.
  const ProjectFrame f = ReadProjectFrame(Fields(20, 0, 0, Project(12)));
  EXPECT_EQ(f.status, LoadOutcome::Empty);
  EXPECT_EQ(f.version, 20);
}

TEST(ProjectFrame, TheInnerStreamCarriesItsOwnHeader) {
  struct Case {
    const char* name;
    Bytes bytes;
    int version;
    int depth;
  };
  // `version` is that of the innermost header and `depth` the number of wrappers: Zlib(20,
  // Stored(25, Project(12))) gives 12 and 2.
  const Case cases[] = {
      {"stored, inner version 12", Stored(40, Project(12)), 12, 1},
      {"zlib, inner version 12", Zlib(40, Project(12, 1000)), 12, 1},
      {"zlib, inner version 30", Zlib(13, Project(30)), 30, 1},
      {"stored in zlib", Zlib(20, Stored(25, Project(12))), 12, 2},
      {"zlib in stored in zlib", Zlib(20, Stored(21, Zlib(22, Project(23, 50)))), 23, 3},
      {"four wrappers", Stored(20, Zlib(21, Stored(22, Zlib(23, Project(24))))), 24, 4},
      {"an outer version below 13 is never wrapped", Fields(12, 1, 1, {}), 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProjectFrame f = ReadProjectFrame(c.bytes);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(f.wrapperDepth, c.depth);
    if (c.depth > 0) {
      ExpectSettings(f, c.version);
    } else {
      ASSERT_EQ(f.status, LoadOutcome::Read);
      EXPECT_EQ(f.SettingsReader().ReadInt(), 1);  // what looked like a wrapper is the settings
    }
  }
}

TEST(ProjectFrame, WrappersNestAtMostFourDeep) {
  // Headers 20 to 24 each lead to a wrapper. Version 24 shows that the fifth header was still read
  // and its wrapper refused, so 25 is never reached.
  const Bytes five = Stored(20, Stored(21, Stored(22, Stored(23, Stored(24, Project(25))))));
  const ProjectFrame f = ReadProjectFrame(five);
  EXPECT_EQ(f.status, LoadOutcome::Broken);
  EXPECT_EQ(f.version, 24);
}

TEST(ProjectFrame, TheFrameOutlivesCopiesAndTheInnerBuffer) {
  ProjectFrame copy;
  {
    const ProjectFrame f = ReadProjectFrame(Zlib(20, Project(14)));
    // After this scope both the input bytes and the first frame are gone, so the copy must keep
    // the inflated bytes alive by itself.
    copy = f;
  }
  ExpectSettings(copy, 14);
}

TEST(ProjectFrame, InnerFailuresAfterTheWrapper) {
  KovWriter noMagic(20);
  // The magic is cut short, so this inner header fails to read and leaves the outer version in
  // place.
  noMagic.WriteHeader("KOVRAN12");
  const ProjectFrame bad = ReadProjectFrame(Stored(20, noMagic.Bytes()));
  EXPECT_EQ(bad.status, LoadOutcome::LoadFailed);
  EXPECT_EQ(bad.version, 20);  // the last header that was read

  // This header is read but has no digits, so its 0 replaces the outer 20.
  const Bytes v0 = KovWriter(0).WriteHeader("KOVRANdel").Bytes();
  const ProjectFrame zero = ReadProjectFrame(Zlib(20, v0));
  EXPECT_EQ(zero.status, LoadOutcome::BadVersion);
  EXPECT_EQ(zero.version, 0);
  EXPECT_EQ(zero.messages, Messages{kNewer});
}

TEST(ProjectFrame, FailedInflateKeepsOnlyWhatZlibProduced) {
  const Bytes inner = Project(12, 4000);
  const Bytes packed = ZlibCompress(inner);
  const uint32_t size = static_cast<uint32_t>(inner.size());
  Bytes badCheck = packed;  // zlib produces everything, then fails on the checksum
  // The last byte belongs to the checksum that ends a zlib stream; XOR with a nonzero value is
  // sure to change it.
  badCheck.back() ^= 0x55;
  const Bytes half(packed.begin(), packed.begin() + packed.size() / 2);
  const Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};

  struct Case {
    const char* name;
    Bytes bytes;
    LoadOutcome status;
    size_t maxStream;  // the inner stream is a prefix of `inner` at most this long
  };
  // A failed inflate does not end the read: whatever came out is taken as the inner stream. With
  // size + 100 the data ends 100 bytes short, with size - 100 the room runs out first, and both
  // leave a usable start. The garbage yields nothing, hence no header and LoadFailed.
  const Case cases[] = {
      {"stated size larger than the data (zlib ends early)",
       Fields(20, size + 100, int(packed.size()), packed), LoadOutcome::Read, inner.size()},
      {"stated size smaller than the data", Fields(20, size - 100, int(packed.size()), packed),
       LoadOutcome::Read, inner.size() - 100},
      {"packed data cut in half", Fields(20, size, int(half.size()), half), LoadOutcome::Read,
       inner.size() - 1},
      {"wrong checksum", Fields(20, size, int(badCheck.size()), badCheck), LoadOutcome::Read, inner.size()},
      {"no zlib stream at all", Fields(20, size, int(garbage.size()), garbage), LoadOutcome::LoadFailed, 0},
      {"stated size negative as an int", Fields(20, 0x80000000u | size, int(packed.size()), packed),
       LoadOutcome::Read, inner.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProjectFrame f = ReadProjectFrame(c.bytes);
    EXPECT_EQ(f.messages, Messages{kInflate});
    ASSERT_EQ(f.status, c.status);
    if (c.status != LoadOutcome::Read) continue;
    ExpectSettings(f, 12);
    const auto stream = f.Stream();
    // An upper bound only, since how far zlib gets before an error is not fixed here.
    EXPECT_LE(stream.size(), c.maxStream);
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), inner.begin())) << "bytes zlib did not produce";
  }
}

TEST(ProjectFrame, MessagesOfEveryLayerInOrder) {
  const Bytes v0 = KovWriter(0).WriteHeader("KOVRANdel").Bytes();
  const Bytes packed = ZlibCompress(v0);
  // The stated size is five bytes too large, so the inflate reports first; the inner stream is
  // still complete, and its version 0 adds the second message.
  const Bytes bytes = Fields(20, uint32_t(v0.size() + 5), int(packed.size()), packed);
  const ProjectFrame f = ReadProjectFrame(bytes);
  EXPECT_EQ(f.status, LoadOutcome::BadVersion);
  EXPECT_EQ(f.messages, (Messages{kInflate, kNewer}));
}

}  // namespace
}  // namespace kov
