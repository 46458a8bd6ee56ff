#include "player/app/cursor_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/app/cursor_table.h"
#include "tests/support/scratch_file.h"
#include "writers/cur_file_writer.h"

namespace kov {
namespace {

CurImageSpec Image(int size, uint16_t hotX, uint16_t hotY) {
  CurImageSpec spec;
  spec.width = size;
  spec.height = size;
  spec.hotX = hotX;
  spec.hotY = hotY;
  spec.argb.assign(static_cast<size_t>(size * size), 0);
  // An opaque red diagonal on a transparent square.
  for (int i = 0; i < size; ++i) spec.argb[static_cast<size_t>(i * size + i)] = 0xFFFF0000;
  return spec;
}

TEST(CursorFile, HotSpotAndPictureOfTheEntryNearest32) {
  const std::vector<uint8_t> file = WriteCurFile({Image(16, 1, 2), Image(32, 7, 9), Image(48, 3, 3)});
  const std::optional<CursorFileEntry> entry = ReadCursorDirectory(file);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->width, 32);
  EXPECT_EQ(entry->hotX, 7);
  EXPECT_EQ(entry->hotY, 9);

  const std::optional<CursorImage> cursor = DecodeCursorFile(file);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->image.size(), QSize(32, 32));
  EXPECT_EQ(cursor->hotX, 7);
  EXPECT_EQ(cursor->hotY, 9);
  EXPECT_EQ(qAlpha(cursor->image.pixel(5, 5)), 255);
  EXPECT_EQ(qRed(cursor->image.pixel(5, 5)), 255);
  EXPECT_EQ(qAlpha(cursor->image.pixel(5, 6)), 0);
}

TEST(CursorFile, BrokenFilesAndHotSpotsOutside) {
  std::vector<uint8_t> file = WriteCurFile({Image(32, 40, 50)});
  const std::optional<CursorImage> clamped = DecodeCursorFile(file);
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->hotX, 31);
  EXPECT_EQ(clamped->hotY, 31);

  // An icon file (type 1) is no cursor; nor is a directory that promises more entries
  // than the file holds, or an image past the end.
  std::vector<uint8_t> icon = file;
  icon[2] = 1;
  EXPECT_FALSE(ReadCursorDirectory(icon));
  std::vector<uint8_t> overpromising = file;
  overpromising[4] = 0xFF;
  overpromising[5] = 0xFF;
  EXPECT_FALSE(ReadCursorDirectory(overpromising));
  CurImageSpec far = Image(32, 0, 0);
  far.statedOffset = 0x7FFFFFF0;
  EXPECT_FALSE(ReadCursorDirectory(WriteCurFile({far})));
  CurImageSpec longer = Image(32, 0, 0);
  longer.statedSize = 0xFFFFFFFF;
  EXPECT_FALSE(ReadCursorDirectory(WriteCurFile({longer})));
  for (size_t n = 0; n < 22; ++n) {
    EXPECT_FALSE(DecodeCursorFile(std::span<const uint8_t>(file.data(), n))) << n;
  }

  // A named pipe with no writer in place of the file loads nothing, rather than block (the
  // alarm ends a hang).
  ScratchFile pipe({});
  ASSERT_EQ(unlink(pipe.Path()), 0);
  ASSERT_EQ(mkfifo(pipe.Path(), 0600), 0);
  alarm(60);
  EXPECT_FALSE(LoadCursorFromFile(pipe.Path()));
  alarm(0);
}

TEST(CursorTable, ResourceCursorsAndProjectSlots) {
  CursorTable table;
  for (int n = 1; n <= 11; ++n) EXPECT_NE(table.Get(n), nullptr) << n;
  for (int n = 12; n <= 16; ++n) EXPECT_EQ(table.Get(n), nullptr) << n;
  EXPECT_NE(table.Get(17), nullptr);
  EXPECT_EQ(table.Get(0), nullptr);
  EXPECT_EQ(table.Get(18), nullptr);
  EXPECT_EQ(table.Get(1)->hotSpot(), QPoint(5, 0));
  EXPECT_FALSE(CursorResourceImage(18007).isNull());
  EXPECT_FALSE(CursorResourceImage(18015).isNull());  // the paragraph drag
  EXPECT_TRUE(CursorResourceImage(18016).isNull());
}

}  // namespace
}  // namespace kov
