// Random sequences of the list's operations: after every step each row shows its own
// item (number, title, length), GetItems gives the values (else titles) in row order, and
// no operation loses or invents an item.
#include <algorithm>
#include <map>
#include <random>

#include "platform/base/strings.h"
#include "tests/media/listbox/list_box_fixture.h"

namespace kov::test {
namespace {

using ListBoxPropertyTest = ListBoxFixture;

std::multiset<std::string> Identities(const CListItems& items) {
  std::multiset<std::string> out;
  for (const ListItem& i : items.Items()) out.insert(i.title + "\x01" + i.length + "\x01" + i.value);
  return out;
}

TEST_F(ListBoxPropertyTest, RowsAlwaysShowTheirItems) {
  ListBoxOptions multi;
  multi.multiSelection = true;
  CListBoxOb& list = Make(multi);
  std::mt19937 gen(20261219);
  // Titles that sort by value with numbers equal at single precision, names that differ
  // by case only, and lengths of both forms.
  const std::vector<std::string> titles = {
      "1.00000001 a", "1.00000002 b", "1 C", "b", "B", "-3e40", "x", "10"};
  const std::vector<std::string> lengths = {"", "unkn.", "9:59", "10:00", "1:02:03"};
  int serial = 0;
  for (int step = 0; step < 3000; ++step) {
    const size_t count = list.Items().Count();
    const int n = static_cast<int>(gen() % (count + 2));  // 0 .. count + 1
    const std::multiset<std::string> before = Identities(list.Items());
    const int op = static_cast<int>(gen() % 8);
    bool keepsItems = true;
    int sortMode = -1;
    switch (op) {
      case 0:
      case 1: {
        const std::string title = titles[gen() % titles.size()] + " #" + std::to_string(serial++);
        const std::string value = gen() % 2 ? "v" + std::to_string(serial) : "";
        list.AddItemEx(title, value, lengths[gen() % lengths.size()]);
        keepsItems = false;
        break;
      }
      case 2:
        list.DeleteItem(gen() % 20 == 0 ? -1 : n);
        keepsItems = false;
        break;
      case 3:
        list.MoveSelectedItem(n);
        break;
      case 4:
        sortMode = static_cast<int>(gen() % 5);
        list.SortItems(sortMode);
        break;
      case 5:
        list.Shuffle();
        break;
      case 6:
        list.SelectItem(n, gen() % 2 == 0);
        break;
      case 7:
        list.SelectItem(gen() % 3 == 0 ? -1 : n, gen() % 2 == 0);
        break;
    }
    const CListItems& items = list.Items();
    if (keepsItems) {
      ASSERT_EQ(Identities(items), before) << "step " << step << " op " << op;
    }
    QAbstractItemModel* model = list.View()->model();
    ASSERT_EQ(static_cast<size_t>(model->rowCount()), items.Count());
    std::string expected, values;
    for (size_t k = 0; k < items.Count(); ++k) {
      const int row = static_cast<int>(k);
      ASSERT_EQ(Shown(row, 0), std::to_string(k + 1) + ".") << step;
      ASSERT_EQ(Shown(row, 1), QString::fromLatin1(items.At(k).title.c_str()).toStdString()) << step;
      ASSERT_EQ(Shown(row, 2), items.At(k).length) << step;
      expected += (items.At(k).value.empty() ? items.At(k).title : items.At(k).value) + "|";
    }
    list.GetItems(values, nullptr, '|', false);
    ASSERT_EQ(values, expected) << "step " << step;
    // A sort leaves its keys in order.
    for (size_t k = 1; k < items.Count(); ++k) {
      const ListItem& a = items.At(k - 1);
      const ListItem& b = items.At(k);
      if (sortMode == 1) {
        ASSERT_LE(ToLowerAscii(a.title), ToLowerAscii(b.title)) << step;
      }
      if (sortMode == 2) {
        ASSERT_LE(TimeSortKey(a.length), TimeSortKey(b.length)) << step;
      }
      if (sortMode == 3) {
        ASSERT_LE(ValueSortKey(a.title), ValueSortKey(b.title)) << step;
      }
    }
    for (int row : list.SelectedRows()) ASSERT_LT(static_cast<size_t>(row), items.Count());
  }
}

}  // namespace
}  // namespace kov::test
