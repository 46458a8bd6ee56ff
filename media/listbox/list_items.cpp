/*
 * Keeps the list's rows and works out their order and the column widths, with no widget involved.
 * Sorting turns each item into a key, sorts the keys and moves the items into that order;
 * shuffling draws a permutation first and then moves the items the same way. The width rules are a
 * plain function of the measures handed in, so the window code has to gather those and apply the
 * result.
 */
#include "media/listbox/list_items.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/base/numbers.h"
#include "platform/base/rand15.h"

namespace kov {

namespace {

// Bytes from 0x80 up pass unchanged, whatever the locale.
char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldedAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

// Plain char may be signed, which would put bytes from 0x80 up before the letters.
bool LessBytes(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// Each key computed once, then a stable sort of the indices: no comparison reads a key
// twice in different ways, so the order is a strict weak one whatever the titles hold.
template <typename Key, typename Less>
std::vector<ListItem> SortedBy(std::vector<ListItem>& items, Key key, Less less) {
  using K = decltype(key(items[0]));
  std::vector<std::pair<K, size_t>> keyed;
  keyed.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) keyed.emplace_back(key(items[i]), i);
  // Stability keeps items with equal keys in the order they had.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [&](const auto& a, const auto& b) { return less(a.first, b.first); });
  std::vector<ListItem> sorted;
  sorted.reserve(items.size());
  // Moves the items out, so `items` is left hollow and the caller must replace it with the result.
  for (const auto& k : keyed) sorted.push_back(std::move(items[k.second]));
  return sorted;
}

// The indices not yet drawn, as a Fenwick tree of ones: the k-th remaining index is found
// in logarithmic time, so a list of hundreds of thousands of items shuffles at once.
class IndexPool {
 public:
  // Node i counts the remaining indices in the stretch ending at i whose length is i's lowest set
  // bit, here i & (~i + 1). Passing each count on to its parent builds the tree in linear time:
  // for n = 5 the nodes are 1, 2, 1, 4, 1.
  explicit IndexPool(size_t n) : m_tree(n + 1, 0) {
    for (size_t i = 1; i <= n; ++i) {
      m_tree[i] += 1;
      const size_t parent = i + (i & (~i + 1));
      if (parent <= n) m_tree[parent] += m_tree[i];
    }
    m_top = 1;
    while (m_top * 2 <= n) m_top *= 2;
  }
  // Removes and returns the k-th (0-based) remaining index.
  size_t Take(size_t k) {
    // Steps down by powers of two to the last position with at most k remaining indices up to it.
    // With n = 5, Take(2) rejects step 4, takes step 2 and returns 2; a second Take(2) returns 3,
    // as index 2 is gone. k must be below the number remaining.
    size_t pos = 0;
    size_t rest = k + 1;
    for (size_t step = m_top; step > 0; step /= 2) {
      if (pos + step < m_tree.size() && m_tree[pos + step] < rest) {
        pos += step;
        rest -= m_tree[pos];
      }
    }
    for (size_t i = pos + 1; i < m_tree.size(); i += i & (~i + 1)) m_tree[i] -= 1;
    return pos;  // 1-based position pos + 1 is index pos
  }

 private:
  std::vector<size_t> m_tree;
  size_t m_top = 1;
};

}  // namespace

void CListItems::Add(ListItem item) {
  // "59:59" has five characters and "1:00:00" seven, so an hour part asks for the wide column.
  // Remove leaves the flag set.
  if (item.length.size() > 5) m_longLengths = true;
  m_items.push_back(std::move(item));
}

void CListItems::Remove(size_t index) {
  if (index < m_items.size()) m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void CListItems::Swap(size_t a, size_t b) {
  if (a < m_items.size() && b < m_items.size()) std::swap(m_items[a], m_items[b]);
}

void CListItems::Sort(int mode) {
  if (m_items.empty()) return;
  switch (static_cast<ListSortMode>(mode)) {
    case ListSortMode::kReverse:
      std::reverse(m_items.begin(), m_items.end());
      break;
    case ListSortMode::kName:
      m_items = SortedBy(
          m_items, [](const ListItem& i) { return FoldedAscii(i.title); }, LessBytes);
      break;
    case ListSortMode::kTime:
      m_items = SortedBy(
          m_items, [](const ListItem& i) { return TimeSortKey(i.length); }, LessBytes);
      break;
    case ListSortMode::kValue:
      m_items = SortedBy(
          m_items, [](const ListItem& i) { return ValueSortKey(i.title); },
          [](float a, float b) { return a < b; });
      break;
    default:
      break;
  }
}

void CListItems::Shuffle(Rand15& random) {
  const std::vector<size_t> order = ShuffleOrder(m_items.size(), random);
  std::vector<ListItem> shuffled;
  shuffled.reserve(m_items.size());
  // The order names each index exactly once, so no item is moved from twice.
  for (size_t i : order) shuffled.push_back(std::move(m_items[i]));
  m_items = std::move(shuffled);
}

std::string RowNumberText(size_t row) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%zu.", row + 1);
  return buffer;
}

// Returns the parts that a separator ends: "a;b;c" gives "a" and "b". The parts are views into
// `text` and last only as long as it does.
std::vector<std::string_view> SeparatedParts(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<size_t> ShuffleOrder(size_t count, Rand15& random) {
  std::vector<size_t> order;
  order.reserve(count);
  IndexPool pool(count);
  for (size_t left = count; left > 0; --left) {
    auto pick =
        static_cast<size_t>(static_cast<double>(random.Next()) / Rand15::kMax * static_cast<double>(left));
    // A draw of kMax makes the fraction exactly 1: with 10 left the pick would be 10, one past the
    // last, so it becomes 9.
    if (pick > left - 1) pick = left - 1;
    order.push_back(pool.Take(pick));
  }
  return order;
}

std::string TimeSortKey(std::string_view length) {
  std::string key = FoldedAscii(length);
  // A space sorts before the digits, so lengths without an hour part come first: " 59:59" goes
  // before "1:00:00", though '5' is above '1'.
  if (std::count(key.begin(), key.end(), ':') <= 1) key.insert(key.begin(), ' ');
  return key;
}

float ValueSortKey(std::string_view title) {
  const double value = ParseDouble(title);
  // A NaN is neither less than nor greater than anything, which would break the ordering the sort
  // relies on.
  if (value != value) return 0.0f;  // no NaN reaches the comparison
  // Beyond the single-precision range the key is an infinity, not an undefined conversion.
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  // Titles whose numbers round to the same float tie and keep their order, such as 16777216 and
  // 16777217.
  return static_cast<float>(value);
}

}  // namespace kov

namespace kov {

// The three widths add up to w, the client width less any strip kept for the bar.
ColumnWidths LayoutColumnWidths(const ColumnLayoutInput& in) {
  int w = in.clientWidth;
  const bool fits = in.count <= static_cast<size_t>(std::max(in.rowsPerPage, 0));
  // With a hidden bar the strip comes off here when the rows fit and in the caller when they do
  // not, so the columns keep their width: for a frameless host 300 wide, 318 - 16 = 302 both ways.
  if ((in.ownerHidden && !in.scrollBarHidden) || (in.scrollBarHidden && fits)) w -= in.scrollBarWidth;
  ColumnWidths c;
  if (in.hideNumbers || in.count == 0) {
    c.number = 2;
  } else {
    int digits = 0;
    // 120 items have 3 digits, so base 11 and digit width 6 give 29.
    for (size_t n = in.count; n > 0; n /= 10) ++digits;
    c.number = in.metrics.numberBase + digits * in.metrics.digit;
  }
  if (in.hideLengths) {
    c.length = 2;
  } else {
    c.length = std::max(in.longLengths ? in.metrics.longLength : in.metrics.shortLength,
                        in.metrics.placeholderLength);
  }
  c.title = w - c.number - c.length;
  // When space runs out the title goes first, then the length shrinks: w = 60 with number 29 and
  // length 39 leaves length 31 and title 0. If even the number does not fit, the two halve the
  // width: w = 20 gives 10 and 10.
  if (c.title < 0) {
    if (w - c.number >= 0) {
      c.length = w - c.number;
    } else {
      c.number = w / 2;
      c.length = w / 2;
    }
    c.title = w - c.number - c.length;
  }
  return c;
}

}  // namespace kov
