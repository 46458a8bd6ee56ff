/*
 * Checks how embedded files get from a document record into memory or onto disk, and when the disk
 * copies disappear again. The fixture's Read writes a record from specs, lets a store deserialize
 * it, then has the store extract, and returns it with the messages of both steps. Stores read
 * within one test share one ExtractedFiles registry that counts holds by file name, so a store's
 * lifetime decides what stays in the folder. The last test skips Read and feeds hand-made broken
 * records straight to Serialize.
 */
#include "player/document/embedded_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "writers/archive_writer.h"
#include "writers/document_record_writer.h"
#include "writers/kov_writer.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// The extraction folder sits one level below a unique temporary root. A name such as
// "../escape.cur" would therefore land in that root, where a test can look for it and TearDown
// still cleans it up.
class EmbeddedFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kov-store-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string itself, so it needs a writable
    // buffer and `pattern` holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_folder = m_root + "/KOVRANdel";
    fs::create_directory(m_folder);
    m_extraction = std::make_shared<ExtractedFiles>(m_folder);
  }
  void TearDown() override {
    // The registry deletes what it still holds when it is destroyed, so it is let go while the
    // folder still exists.
    m_extraction.reset();
    fs::remove_all(m_root);
  }

  // Reads a store record of `files` and extracts what it must.
  std::unique_ptr<CEmbeddedFileStore> Read(int version, const std::vector<EmbeddedFileSpec>& files,
                                           std::vector<std::string>* messages = nullptr) {
    // The record is an item count followed by the items, written in the layout of `version`. The
    // reader must be given the same version, or the two would disagree on the layout.
    ArchiveWriter w;
    w.WriteInt(static_cast<int32_t>(files.size()));
    for (const EmbeddedFileSpec& f : files) WriteEmbeddedFile(w, version, f);
    m_bytes.push_back(w.Bytes());
    ArchiveReader ar(m_bytes.back());
    ar.SetVersion(version);
    RecordReadContext ctx;
    auto store = std::make_unique<CEmbeddedFileStore>(m_extraction);
    store->Serialize(ar, ctx);
    // Bytes left over would mean that reader and writer disagree on the record's layout, even if
    // the items look right.
    EXPECT_TRUE(ar.AtEnd());
    // Extraction appends to the messages of the read, so a caller sees the failures of both steps
    // in one list.
    std::vector<std::string> all(ctx.Messages());
    store->ExtractFiles(all);
    if (messages) *messages = all;
    return store;
  }

  std::string Contents(const std::string& name) const {
    // A missing file gives an empty string, just like an empty file, so tests that care about the
    // difference ask Exists as well.
    std::ifstream in(m_folder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return fs::exists(m_folder + "/" + name); }

  std::string m_root, m_folder;
  std::shared_ptr<ExtractedFiles> m_extraction;
  // Keeps the record bytes for the whole test. When the outer vector grows, the inner vectors are
  // moved and their buffers stay where they are.
  std::vector<std::vector<uint8_t>> m_bytes;
};

TEST_F(EmbeddedFileStoreTest, KindsDecideWhatStaysInMemoryAndWhatIsExtracted) {
  struct Case {
    int32_t kind;
    std::string name;
    EmbeddedDataForm form;
    std::string data;
    bool inMemory;  // the item keeps its data
    bool onDisk;    // a file of that name exists in the folder
  };
  // Kinds 0, 1, 4, 7, 8 and 9 keep their bytes in the item, while 10, 11 and 25 go to disk and
  // leave the item empty. The kind 12 item has no bytes, so it ends up in neither place. Both
  // forms occur on both sides, which shows that packing does not influence the choice.
  const Case cases[] = {
      {0, "other0.bin", EmbeddedDataForm::kStored, "zero", true, false},
      {1, "a.wav", EmbeddedDataForm::kStored, "wave", true, false},
      {4, "b.s3m", EmbeddedDataForm::kZlib, "module", true, false},
      {7, "c.rmi", EmbeddedDataForm::kStored, "midi", true, false},
      {8, "other8.bin", EmbeddedDataForm::kStored, "eight", true, false},
      {9, "other9.bin", EmbeddedDataForm::kZlib, "nine", true, false},
      {10, "CURSOR_1.CUR", EmbeddedDataForm::kStored, "cursor", false, true},
      {11, "movie.swf", EmbeddedDataForm::kZlib, std::string(5000, 'm'), false, true},
      {12, "empty.dat", EmbeddedDataForm::kStored, "", false, false},
      {25, "page.htm", EmbeddedDataForm::kStored, "<html>", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store of the previous case is gone by now, so a file found below comes from this case.
    auto store = Read(30, {FileRecord(c.kind, c.name, Bytes(c.data), c.form)});
    const EmbeddedFile* item = store->FindByName(c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_kind, c.kind);
    EXPECT_EQ(item->m_size, static_cast<int32_t>(c.data.size()));
    EXPECT_EQ(item->m_data, c.inMemory ? Bytes(c.data) : std::vector<uint8_t>{});
    EXPECT_EQ(Exists(c.name), c.onDisk);
    if (c.onDisk) {
      EXPECT_EQ(Contents(c.name), c.data);
    }
  }
}

TEST_F(EmbeddedFileStoreTest, NamesThatLeaveTheFolderAreNotExtracted) {
  // The names cover a parent path, both kinds of slash, a drive prefix, an empty name and a
  // control character. They use kind 10, which would otherwise be extracted.
  for (const std::string name : {"../escape.cur", "..", "sub/x.cur", "sub\\x.cur", "C:x.cur", "", "bell\a"}) {
    SCOPED_TRACE(name);
    auto store = Read(30, {FileRecord(10, name, Bytes("payload"))});
    // The refused item stays in the list but without its data, so a bad name costs the payload and
    // not the entry.
    ASSERT_EQ(store->Items().size(), 1u);
    EXPECT_TRUE(store->Items()[0]->m_data.empty());
  }
  EXPECT_FALSE(fs::exists(m_root + "/escape.cur"));
  EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(EmbeddedFileStoreTest, DataThatDoNotInflateAreNeitherWrittenNorSilent) {
  std::vector<uint8_t> cut = ZlibCompress(Bytes(std::string(400, 'x')));
  // Half a zlib stream lacks its end, so inflating yields some bytes and then fails before
  // reaching the stated 400.
  cut.resize(cut.size() / 2);
  std::vector<std::string> messages;
  const int32_t packed = static_cast<int32_t>(cut.size());
  auto store = Read(30,
                    {
                        FileRecordFields(10, "cut.cur", 400, packed, cut),
                        FileRecordFields(3, "cut.mid", 400, packed, cut),
                        FileRecordFields(10, "negative.cur", -5, packed, cut),
                    },
                    &messages);
  // One message for each of the three items, with the same wording for cursors as for the sound.
  // The negative size of -5 is reported like a cut stream and does not stop the items from being
  // read, because the packed length is valid.
  EXPECT_EQ(messages, std::vector<std::string>(3, "Uncompression failed (Embedded Sound)"));
  EXPECT_FALSE(Exists("cut.cur"));
  EXPECT_FALSE(Exists("negative.cur"));
  // A sound keeps what was inflated.
  const EmbeddedFile* sound = store->FindByName("CUT.MID");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->m_data.empty());
  EXPECT_LT(sound->m_data.size(), 400u);
}

TEST_F(EmbeddedFileStoreTest, EverythingExtractedIsGoneWhenTheStoreGoes) {
  // These two files are put there by hand, not by the store. Their names are a prefix, the name of
  // an item read below and ".tmp": "song" of kind 1 goes with the wav prefix and "tune" of kind 7
  // with the rmi one. The store has to remove them too.
  ASSERT_TRUE(std::ofstream(m_folder + "/_qrx_wav_song.tmp") << "played");
  ASSERT_TRUE(std::ofstream(m_folder + "/_qrx_rmi_tune.tmp") << "played");
  {
    auto store = Read(30, {FileRecord(10, "a.cur", Bytes("a")), FileRecord(24, "tool.exe", Bytes("b")),
                           FileRecord(1, "song", Bytes("c")), FileRecord(7, "tune", Bytes("d"))});
    EXPECT_TRUE(Exists("a.cur"));
    EXPECT_TRUE(Exists("tool.exe"));
  }
  // The fixture still owns the registry here, so it is the end of the store that emptied the
  // folder.
  EXPECT_TRUE(fs::is_empty(m_folder));
  EXPECT_TRUE(fs::exists(m_folder));
}

TEST_F(EmbeddedFileStoreTest, AnOldProjectGoingKeepsTheFileTheNewOneWroteAgain) {
  auto oldStore =
      Read(30, {FileRecord(10, "shared.cur", Bytes("old")), FileRecord(10, "only_old.cur", Bytes("old"))});
  // Both stores are alive now, so "shared.cur" has two holds and the newer content. Dropping the
  // old store leaves one hold and the file; dropping the new one brings it to zero and deletes the
  // file.
  auto newStore = Read(30, {FileRecord(10, "shared.cur", Bytes("new"))});
  oldStore.reset();
  EXPECT_FALSE(Exists("only_old.cur"));
  EXPECT_EQ(Contents("shared.cur"), "new");
  newStore.reset();
  EXPECT_FALSE(Exists("shared.cur"));
}

TEST_F(EmbeddedFileStoreTest, VersionsBeforeElevenStoreTheBytesPlain) {
  // Version 10 is the last one before the change. The second item shows that an entry without
  // bytes can still be found by name.
  auto store = Read(10, {FileRecord(10, "plain.cur", Bytes("plain")), FileRecord(2, "none.mod", {})});
  EXPECT_EQ(Contents("plain.cur"), "plain");
  ASSERT_NE(store->FindByName("none.mod"), nullptr);
  EXPECT_TRUE(store->FindByName("none.mod")->m_data.empty());
}

TEST_F(EmbeddedFileStoreTest, FindByNameIgnoresCaseAndGivesTheFirst) {
  auto store = Read(30, {FileRecord(1, "Intro.WAV", Bytes("1")), FileRecord(1, "intro.wav", Bytes("2"))});
  ASSERT_NE(store->FindByName("INTRO.wav"), nullptr);
  EXPECT_EQ(store->FindByName("INTRO.wav")->m_data, Bytes("1"));
  EXPECT_EQ(store->FindByName("outro.wav"), nullptr);
}

TEST_F(EmbeddedFileStoreTest, ANameIsWrittenOnceFromTheItemItFinds) {
  auto store =
      Read(30, {FileRecord(10, "dup.cur", Bytes("first")), FileRecord(10, "dup.cur", Bytes("second")),
                FileRecord(11, "DUP.CUR", Bytes("third"), EmbeddedDataForm::kZlib)});
  // Extraction follows the same rule as the lookup: of names equal but for case, the first item
  // wins. Were the later ones written too, the file would read "second" or a "DUP.CUR" would
  // appear, given a file system that tells case apart.
  const EmbeddedFile* found = store->FindByName("dup.cur");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, store->Items()[0].get());
  EXPECT_EQ(Contents("dup.cur"), "first");
  EXPECT_FALSE(Exists("DUP.CUR"));
  // The one file holds one hold, so it goes with the store.
  EXPECT_EQ(m_extraction->Holds("dup.cur"), 1);
  store.reset();
  EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(EmbeddedFileStoreTest, LargePackedItemsInflateIntoTheirFileWhole) {
  // 64 MiB that pack into some 64 KB; one byte less or more than stated is still refused.
  constexpr size_t kSize = size_t{64} << 20;
  std::vector<uint8_t> data(kSize, 'z');
  // One odd byte at a third of the length and one at the very end reveal a chunk that was lost,
  // repeated or misplaced, which a run of equal bytes would hide.
  data[kSize / 3] = 'a';
  data.back() = 'e';
  const std::vector<uint8_t> packed = ZlibCompress(data);
  // Gives back the 64 MiB before extraction and the later read of the whole file need memory.
  data.clear();
  data.shrink_to_fit();
  const int32_t packedSize = static_cast<int32_t>(packed.size());
  const int32_t size = static_cast<int32_t>(kSize);
  std::vector<std::string> messages;
  auto store = Read(30,
                    {FileRecordFields(11, "big.swf", size, packedSize, packed),
                     FileRecordFields(11, "short.swf", size + 1, packedSize, packed),
                     FileRecordFields(11, "long.swf", size - 1, packedSize, packed)},
                    &messages);
  // The two messages belong to "short.swf", whose stream ends one byte before the stated size, and
  // "long.swf", whose stream has one byte too many. Neither may leave a partial file behind.
  EXPECT_EQ(messages, std::vector<std::string>(2, "Uncompression failed (Embedded Sound)"));
  EXPECT_FALSE(Exists("short.swf"));
  EXPECT_FALSE(Exists("long.swf"));
  ASSERT_TRUE(Exists("big.swf"));
  EXPECT_EQ(fs::file_size(m_folder + "/big.swf"), kSize);
  const std::string written = Contents("big.swf");
  ASSERT_EQ(written.size(), kSize);
  EXPECT_EQ(written[kSize / 3], 'a');
  EXPECT_EQ(written[kSize / 3 + 1], 'z');
  EXPECT_EQ(written.back(), 'e');
  EXPECT_EQ(std::count(written.begin(), written.end(), 'z'), static_cast<std::ptrdiff_t>(kSize - 2));
}

TEST_F(EmbeddedFileStoreTest, ANamedPipeOrFolderInTheWayIsSkipped) {
  // A pipe with no reader would block the open for ever; the alarm ends a test that hangs.
  ASSERT_EQ(mkfifo((m_folder + "/pipe.cur").c_str(), 0600), 0);
  fs::create_directory(m_folder + "/folder.cur");
  // SIGALRM ends the process by default, so a blocked open fails the run after 60 seconds.
  alarm(60);
  std::vector<std::string> messages;
  auto store = Read(30,
                    {FileRecord(10, "pipe.cur", Bytes("p")), FileRecord(10, "folder.cur", Bytes("f")),
                     FileRecord(10, "after.cur", Bytes("after"))},
                    &messages);
  alarm(0);
  // Skipping is silent, and the item after the two obstacles is still extracted.
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(fs::is_fifo(m_folder + "/pipe.cur"));
  EXPECT_TRUE(fs::is_directory(m_folder + "/folder.cur"));
  EXPECT_EQ(Contents("after.cur"), "after");
  // Without a hold, the end of the store does not delete a pipe that it did not create.
  EXPECT_EQ(m_extraction->Holds("pipe.cur"), 0);
  store.reset();
  EXPECT_TRUE(fs::is_fifo(m_folder + "/pipe.cur"));
}

TEST_F(EmbeddedFileStoreTest, LengthsTheStreamCannotHoldEndTheRead) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto record = [](auto&& write) {
    ArchiveWriter w;
    write(w);
    return w.Bytes();
  };
  // The integers are the item count, the kind, the raw size and the packed length. A packed length
  // of 0 means plain bytes, so the raw size then governs the read: -4 cannot be read, and 9 asks
  // for more than the three bytes of "abc".
  const Case cases[] = {
      {"a count beyond the bytes", record([](ArchiveWriter& w) { w.WriteInt(100000000); })},
      {"a negative raw size",
       record([](ArchiveWriter& w) { w.WriteInt(1).WriteInt(10).WriteInt(-4).WriteInt(0); })},
      {"a negative packed length",
       record([](ArchiveWriter& w) { w.WriteInt(1).WriteInt(10).WriteInt(4).WriteInt(-1); })},
      {"raw bytes cut short",
       record([](ArchiveWriter& w) { w.WriteInt(1).WriteInt(10).WriteInt(9).WriteInt(0).WriteRaw("abc"); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveReader ar(c.bytes);
    ar.SetVersion(30);
    RecordReadContext ctx;
    CEmbeddedFileStore store(m_extraction);
    // A length that breaks the stream throws, unlike data that merely fail to inflate, because the
    // position of the next field is no longer known.
    EXPECT_THROW(store.Serialize(ar, ctx), ArchiveException);
  }
}

}  // namespace
}  // namespace kov
