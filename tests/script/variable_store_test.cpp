#include "script/variable_store.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/base/strings.h"

namespace kov {
namespace {

TEST(VariableStore, CreationOrderAndFirstMatch) {
  VariableStore store;
  EXPECT_FALSE(store.SetText("CBK_PageName", "Home"));
  EXPECT_FALSE(store.SetNumber("cbk_pagename", 3));  // a second variable: names are case-sensitive
  EXPECT_TRUE(store.SetNumber("CBK_PageName", 4));
  ASSERT_EQ(store.Size(), 2u);
  EXPECT_EQ(store.At(0).m_name, "CBK_PageName");
  EXPECT_EQ(store.At(1).m_name, "cbk_pagename");

  // The case-blind lookup answers with the first in creation order.
  EXPECT_EQ(store.FindNoCase("CBK_PAGENAME"), &store.At(0));
  EXPECT_EQ(store.FindNoCase("cbk_pagename"), &store.At(0));
  EXPECT_EQ(store.Find("cbk_pagename"), &store.At(1));
  EXPECT_EQ(store.Find("CBK_PAGENAME"), nullptr);
  EXPECT_EQ(store.FindNoCase("CBK_Other"), nullptr);

  EXPECT_EQ(store.At(0).m_text, "Home");
  EXPECT_EQ(store.At(0).m_number, 4);
  EXPECT_EQ(store.At(1).m_text, "");
}

TEST(VariableStore, ManyVariablesStayReachable) {
  VariableStore store;
  for (int i = 0; i < 20000; ++i) store.SetNumber("a[" + std::to_string(i) + "]", i);
  for (int i = 0; i < 20000; i += 997) {
    const CScriptVariable* v = store.Find("a[" + std::to_string(i) + "]");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_number, i);
    EXPECT_EQ(store.FindNoCase("A[" + std::to_string(i) + "]"), v);
  }
}

// The indexes against a walk from the head, with variables created between lookups (so the
// exact table grows through several sizes and the case-blind index is made before some
// variables exist), names that differ only in case, and names that are absent.
TEST(VariableStore, IndexesAnswerAsAWalkFromTheHead) {
  VariableStore store;
  std::vector<std::string> names;
  auto walk = [&](std::string_view name, bool noCase) -> const CScriptVariable* {
    for (size_t i = 0; i < store.Size(); ++i)
      if (noCase ? EqualsNoCase(store.At(i).m_name, name) : store.At(i).m_name == name) return &store.At(i);
    return nullptr;
  };
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 300; ++i) {
      const std::string name = (i % 3 == 0 ? "Item" : "item") + std::to_string(round * 300 + i % 150);
      store.SetNumber(name, i);
      names.push_back(name);
    }
    for (const std::string& probe : {names[names.size() / 2], lower(names.back()), std::string("ITEM7"),
                                     std::string("absent"), std::string()}) {
      EXPECT_EQ(store.Find(probe), walk(probe, false)) << probe;
      EXPECT_EQ(store.FindNoCase(probe), walk(probe, true)) << probe;
      const CScriptVariable* exact = walk(probe, false);
      EXPECT_EQ(store.FindIndex(probe) == std::string::npos, exact == nullptr) << probe;
      if (exact) {
        EXPECT_EQ(&store.At(store.FindIndex(probe)), exact) << probe;
      }
    }
  }
}

}  // namespace
}  // namespace kov
