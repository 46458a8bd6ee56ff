// The items of a list box, apart from its window: what the rows show (row k is item k
// after every operation), the orders they can be sorted into and the shuffle's draw.
// Text is code-page bytes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class Rand15;

struct ListItem {
  std::string title;
  std::string length;  // shown right-aligned; empty shows nothing
  std::string value;   // what GetItems gives for the row; empty: the title
};

// The length an item added by title alone shows.
inline constexpr std::string_view kUnknownLength = "unkn.";

enum class ListSortMode { kReverse = 0, kName = 1, kTime = 2, kValue = 3 };

class CListItems {
 public:
  const std::vector<ListItem>& Items() const { return m_items; }
  size_t Count() const { return m_items.size(); }
  const ListItem& At(size_t i) const { return m_items[i]; }
  // Set once an item with a length of more than 5 characters was added.
  bool LongLengths() const { return m_longLengths; }

  void Add(ListItem item);
  void Remove(size_t index);
  void Clear() { m_items.clear(); }
  // The two items exchange all their fields.
  void Swap(size_t a, size_t b);
  // Reorders the items; a mode outside the four changes nothing. Stable.
  void Sort(int mode);
  // Reorders the items by the shuffle's draw.
  void Shuffle(Rand15& random);

 private:
  std::vector<ListItem> m_items;
  bool m_longLengths = false;
};

// The number column's text of row `row` (0-based): "1.", "2.", ...
std::string RowNumberText(size_t row);

// The parts of `text` that `separator` ends, in order; what follows the last separator is
// not a part.
std::vector<std::string_view> SeparatedParts(std::string_view text, char separator);

// The order a shuffle of `count` items draws: for each place, the integer part of
// rand() / 32767 times the number of indices left (at most that number minus 1) picks
// one of the indices not yet drawn, counted in increasing order.
std::vector<size_t> ShuffleOrder(size_t count, Rand15& random);

// The key "TIME" sorts by: a length with at most one ":" gets a leading blank, so m:ss,
// "unkn." and the empty length come before h:mm:ss; ASCII letters folded.
std::string TimeSortKey(std::string_view length);
// The key "VALUE" sorts by: the number the title starts with, at single precision.
float ValueSortKey(std::string_view title);

}  // namespace kov

namespace kov {

// The widths the list font gives the columns, measured once at creation.
struct ListColumnMetrics {
  int numberBase = 0;         // "." plus 8
  int digit = 0;              // the widest digit
  int placeholderLength = 0;  // "unkn." plus 16
  int shortLength = 0;        // ":" plus four digits plus 12
  int longLength = 0;         // two ":" plus six digits plus 8
};

struct ColumnLayoutInput {
  int clientWidth = 0;
  int scrollBarWidth = 16;
  bool ownerHidden = false;
  bool scrollBarHidden = false;
  size_t count = 0;
  int rowsPerPage = 0;
  bool hideNumbers = false;
  bool hideLengths = false;
  bool longLengths = false;
  ListColumnMetrics metrics;
};

struct ColumnWidths {
  int number = 0;
  int title = 0;
  int length = 0;
};

// Number, title and length column widths for the client width and the items: a hidden
// column is 2 pixels, the number column has room for the count's digits, the title takes
// the rest; where nothing is left the length column and then both give way.
ColumnWidths LayoutColumnWidths(const ColumnLayoutInput& in);

}  // namespace kov
