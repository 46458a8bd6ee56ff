#include "platform/base/argument_list.h"

#include <gtest/gtest.h>

#include "player/app/handoff_argument.h"

namespace kov {
namespace {

using Words = std::vector<std::string>;

TEST(ArgumentListSplit, WindowsCommandLineRules) {
  struct Case {
    std::string text;
    Words words;
  } cases[] = {
      {"", {}},
      {"   \t  ", {}},
      {"one", {"one"}},
      {"  one   two\tthree  ", {"one", "two", "three"}},
      {"\"C:\\My Shows\\demo.kov\" ECPA|SA:NEW_WINDOW,Intro",
       {"C:\\My Shows\\demo.kov", "ECPA|SA:NEW_WINDOW,Intro"}},
      {"say\"\"hi\"\"", {"say\"hi\""}},  // a doubled quote is one literal quote
      {"\"a b\"c d", {"a bc", "d"}},     // a quoted stretch joins its word
      {"\"\"", {"\""}},                  // outside quotes too
      {"\"open quote runs on", {"open quote runs on"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
  };
  for (const Case& c : cases) {
    ArgumentList list;
    list.Split(c.text);
    EXPECT_EQ(list.Words(), c.words) << c.text;
  }
}

TEST(ArgumentListSplit, AWordReachingTheLimitEndsTheList) {
  ArgumentList list;
  list.Split("first " + std::string(1500, 'x') + " after");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(1), std::string(kMaxArgumentWordLength, 'x'));

  // Words taken from a program's arguments follow the same rule, and there is no limit on
  // their number.
  Words many(40, "w");
  many.push_back(std::string(2000, 'y'));
  many.push_back("dropped");
  list.SetWords(many);
  ASSERT_EQ(list.GetCount(), 41);
  EXPECT_EQ(list.GetAt(40).size(), kMaxArgumentWordLength);
  EXPECT_EQ(list.GetAt(41), "");
  EXPECT_EQ(list.GetAt(-1), "");
}

TEST(HandOffArgument, Forms) {
  struct Case {
    const char* word;
    bool present;
    bool newWindow;
    const char* startPage;
  } cases[] = {
      {"ECPA|SA:NEW_WINDOW", true, true, ""},
      {"ECPA|SA:new_window", true, true, ""},
      {"ECPA|SA:NEW_WINDOW,Intro", true, true, "Intro"},
      {"ECPA|SA:NEW_WINDOW,  Intro", true, true, "Intro"},
      {"ECPA|SA:xIntro", true, false, "Intro"},  // one character behind the prefix is skipped
      {"ECPA|SA: Intro", true, false, "Intro"},
      {"ECPA|SA:NEW_WINDOWS", true, false, "EW_WINDOWS"},  // another character after the tag
      {"ECPA|SA:", true, false, ""},
      {"ecpa|sa:NEW_WINDOW", false, false, ""},  // the prefix is case-sensitive
      {"demo.kov", false, false, ""},
  };
  for (const Case& c : cases) {
    const HandOffArgument a = ParseHandOffArgument(c.word);
    EXPECT_EQ(a.present, c.present) << c.word;
    EXPECT_EQ(a.newWindow, c.newWindow) << c.word;
    EXPECT_EQ(a.startPage, c.startPage) << c.word;
  }
}

TEST(HandOffArgument, LeavesTheProjectPathAlone) {
  ArgumentList args;
  args.Split("\"/home/me/My Shows/demo.kov\" ECPA|SA:NEW_WINDOW,Intro extra");
  bool newWindow = false;
  std::string startPage;
  ASSERT_TRUE(ApplyHandOffArgument(args, newWindow, startPage));
  EXPECT_TRUE(newWindow);
  EXPECT_EQ(startPage, "Intro");
  EXPECT_EQ(args.Words(), Words{"/home/me/My Shows/demo.kov"});

  // The older form keeps a new-window flag set before; no argument changes nothing.
  args.Split("demo.kov ECPA|SA:_Second");
  newWindow = true;
  ASSERT_TRUE(ApplyHandOffArgument(args, newWindow, startPage));
  EXPECT_TRUE(newWindow);
  EXPECT_EQ(startPage, "Second");
  args.Split("demo.kov other");
  EXPECT_FALSE(ApplyHandOffArgument(args, newWindow, startPage));
  EXPECT_EQ(args.GetCount(), 2);
}

}  // namespace
}  // namespace kov
