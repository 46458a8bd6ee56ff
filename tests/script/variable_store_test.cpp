#include "script/variable_store.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kov
