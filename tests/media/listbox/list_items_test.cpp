/*
 * Checks the list's data rules without creating a window: sort orders, the shuffle draw, splitting
 * at separators and the arithmetic of column widths. Small helpers build a CListItems from titles
 * and lengths and read them back as plain strings, so that results compare as whole vectors. The
 * shuffle is compared with a simple model run from an equal seed, while sorting and column layout
 * are driven by tables of named cases.
 */
#include "media/listbox/list_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/rand15.h"

namespace kov {
namespace {

std::vector<std::string> Lengths(const CListItems& items) {
  std::vector<std::string> out;
  for (const ListItem& i : items.Items()) out.push_back(i.length);
  return out;
}

std::vector<std::string> Titles(const CListItems& items) {
  std::vector<std::string> out;
  for (const ListItem& i : items.Items()) out.push_back(i.title);
  return out;
}

// The lengths may be fewer than the titles; items without one get an empty length, and no item
// gets a value.
CListItems Of(const std::vector<std::string>& titles, const std::vector<std::string>& lengths = {}) {
  CListItems items;
  for (size_t i = 0; i < titles.size(); ++i) items.Add({titles[i], i < lengths.size() ? lengths[i] : "", ""});
  return items;
}

// Mode 0 reverses the current order, 1 compares titles without ASCII case, 2 compares lengths and
// 3 compares the leading number. A title without a number counts as 0, so x lands between -1 and
// 2.5z. Equal keys keep their order.
TEST(ListItemsSort, TheFourOrders) {
  const struct {
    const char* name;
    int mode;
    std::vector<std::string> titles;
    std::vector<std::string> lengths;
    std::vector<std::string> expected;  // titles
  } cases[] = {
      {"reverse", 0, {"a", "b", "c"}, {}, {"c", "b", "a"}},
      {"name folds ASCII case", 1, {"beta", "Alpha", "alpha2", "_x"}, {}, {"_x", "Alpha", "alpha2", "beta"}},
      {"name keeps equal titles in their order", 1, {"B", "a", "b", "A"}, {}, {"a", "A", "B", "b"}},
      // Empty (list files, drops) before "unkn."; 10:00 before 9:59 (text order after the
      // blank); h:mm:ss after every m:ss.
      {"time",
       2,
       {"t1", "t2", "t3", "t4", "t5", "t6"},
       {"unkn.", "1:02:03", "59:59", "", "9:59", "10:00"},
       {"t4", "t6", "t3", "t5", "t1", "t2"}},
      {"value reads the leading number",
       3,
       {"10 b", "9 a", "-1", "x", "2.5z"},
       {},
       {"-1", "x", "2.5z", "9 a", "10 b"}},
      {"another mode changes nothing", 7, {"b", "a"}, {}, {"b", "a"}},
  };
  for (const auto& c : cases) {
    CListItems items = Of(c.titles, c.lengths);
    items.Sort(c.mode);
    EXPECT_EQ(Titles(items), c.expected) << c.name;
  }
}

// Numbers that differ only beyond single precision are equal keys: a stable sort keeps
// them in their order, with no comparison that contradicts another.
TEST(ListItemsSort, ValuesEqualAtSinglePrecisionKeepTheirOrder) {
  CListItems items;
  std::vector<std::string> titles;
  // All three numbers round to 1 in single precision, since they differ from it by at most
  // 0.00000001. The suffix keeps the titles distinct, so any reordering shows.
  for (int i = 0; i < 200; ++i) {
    const std::string t = std::string(i % 3 == 0   ? "1.0000000"
                                      : i % 3 == 1 ? "1.00000001"
                                                   : "0.99999999") +
                          " #" + std::to_string(i);
    titles.push_back(t);
    items.Add({t, "", ""});
  }
  // These exceed the single precision range, yet must still sort to the two ends, around the 200
  // equal keys.
  items.Add({"1e300", "", ""});
  items.Add({"-1e300", "", ""});
  items.Sort(3);
  const std::vector<std::string> sorted = Titles(items);
  EXPECT_EQ(sorted.front(), "-1e300");
  EXPECT_EQ(sorted.back(), "1e300");
  std::vector<std::string> middle(sorted.begin() + 1, sorted.end() - 1);
  EXPECT_EQ(middle, titles);
}

// The draw against the plain pool it stands for: a vector that the picks are erased from.
TEST(ShuffleOrderTest, PicksAsFromAShrinkingPool) {
  for (size_t n : {0u, 1u, 2u, 7u, 100u, 1000u}) {
    // Equal seeds let the model and ShuffleOrder consume the same sequence of draws independently.
    Rand15 a(static_cast<uint32_t>(n) + 3), b(static_cast<uint32_t>(n) + 3);
    std::vector<size_t> pool(n);
    for (size_t i = 0; i < n; ++i) pool[i] = i;
    std::vector<size_t> expected;
    while (!pool.empty()) {
      // The draw is scaled to the pool's current size: with 7 entries left, 16383 gives 3.4999 and
      // so index 3.
      auto pick =
          static_cast<size_t>(static_cast<double>(a.Next()) / 32767.0 * static_cast<double>(pool.size()));
      // A draw of 32767 scales to exactly the pool's size, one past the last index, so it is
      // pulled back to the last entry.
      pick = std::min(pick, pool.size() - 1);
      expected.push_back(pool[pick]);
      // Erasing closes the gap and keeps the rest in order; the next index counts through that
      // remaining order, which a swap with the last entry would change.
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    EXPECT_EQ(ShuffleOrder(n, b), expected) << n;
  }
}

TEST(ListItemsTest, LongLengthsAndSeparatedParts) {
  CListItems items;
  items.Add({"a", "59:59", ""});
  EXPECT_FALSE(items.LongLengths());
  items.Add({"b", "1:02:03", ""});
  EXPECT_TRUE(items.LongLengths());
  items.Remove(1);
  EXPECT_TRUE(items.LongLengths()) << "the flag stays once set";

  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(SeparatedParts("a|b|c", '|'), (Parts{"a", "b"}));
  EXPECT_EQ(SeparatedParts("a|b|c|", '|'), (Parts{"a", "b", "c"}));
  // Empty parts are kept at this level; it is the list box's AddItems that adds no row for them.
  EXPECT_EQ(SeparatedParts("||", '|'), (Parts{"", ""}));
  EXPECT_EQ(SeparatedParts("abc", '|'), Parts{});
  EXPECT_EQ(Lengths(items), (std::vector<std::string>{"59:59"}));
}

// The title gets what the other columns leave: 9 items at width 300 give 11 + 7 = 18 for numbers,
// 43 for lengths and 300 - 18 - 43 = 239. Room for the scroll bar costs the title 16 more, 232
// becoming 216. At width 60 the numbers keep 25, the lengths get the remaining 35 and the title 0.
// Below the number column's own width, the client width is halved between numbers and lengths.
TEST(LayoutColumnWidthsTest, Table) {
  ListColumnMetrics m;
  m.numberBase = 11;
  m.digit = 7;
  m.placeholderLength = 40;
  m.shortLength = 43;
  m.longLength = 56;
  const struct {
    const char* name;
    int width;
    size_t count;
    int rowsPerPage;
    // A hidden number or length column keeps a width of 2 instead of 0.
    bool ownerHidden, scrollHidden, hideNumbers, hideLengths, longLengths;
    ColumnWidths expected;
  } cases[] = {
      {"9 items: one digit", 300, 9, 20, false, false, false, false, false, {18, 239, 43}},
      {"10 items: two digits", 300, 10, 20, false, false, false, false, false, {25, 232, 43}},
      {"no items: number column 2", 300, 0, 20, false, false, false, false, false, {2, 255, 43}},
      {"hidden numbers", 300, 10, 20, false, false, true, false, false, {2, 255, 43}},
      {"hidden lengths", 300, 10, 20, false, false, false, true, false, {25, 273, 2}},
      {"long lengths", 300, 10, 20, false, false, false, false, true, {25, 219, 56}},
      {"hidden owner keeps room for the bar", 300, 10, 20, true, false, false, false, false, {25, 216, 43}},
      {"hidden bar, rows fit: its strip is left out",
       300,
       10,
       20,
       false,
       true,
       false,
       false,
       false,
       {25, 216, 43}},
      {"hidden bar, rows do not fit", 300, 30, 20, false, true, false, false, false, {25, 232, 43}},
      {"narrow: the length column gives way", 60, 10, 20, false, false, false, false, false, {25, 0, 35}},
      {"narrower than the numbers: halves", 20, 10, 20, false, false, false, false, false, {10, 0, 10}},
      {"negative client: halves below zero", -10, 10, 20, false, false, false, false, false, {-5, 0, -5}},
  };
  for (const auto& c : cases) {
    ColumnLayoutInput in;
    in.clientWidth = c.width;
    in.count = c.count;
    in.rowsPerPage = c.rowsPerPage;
    in.ownerHidden = c.ownerHidden;
    in.scrollBarHidden = c.scrollHidden;
    in.hideNumbers = c.hideNumbers;
    in.hideLengths = c.hideLengths;
    in.longLengths = c.longLengths;
    in.metrics = m;
    const ColumnWidths w = LayoutColumnWidths(in);
    EXPECT_EQ(w.number, c.expected.number) << c.name;
    EXPECT_EQ(w.title, c.expected.title) << c.name;
    EXPECT_EQ(w.length, c.expected.length) << c.name;
  }
}

}  // namespace
}  // namespace kov
