/*
 * Checks how a clock time or a video record becomes script variables in the evaluator and text on
 * page objects. A test lists the object names that exist in FakeStatusObjects, calls an update
 * function, and compares the recorded texts with the variables. Date and time variables are
 * created only for names that an object shows, while the video time is stored even with no object.
 * Text and number of one variable can differ: large frame counts show as unsigned but read back as
 * signed, and blanking replaces the text but leaves the number.
 */
#include "script/status_variables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "script/expr_evaluator.h"

namespace kov {
namespace {

class FakeStatusObjects : public IStatusObjects {
 public:
  bool HasObject(std::string_view name) const override { return names.count(std::string(name)) != 0; }
  // Text for a name outside the set is dropped, and a later text replaces the earlier one. Entries
  // stay between updates, so a second update in the same test is compared against the merged
  // result.
  void ShowText(std::string_view name, std::string_view text) override {
    if (HasObject(name)) shown[std::string(name)] = std::string(text);
  }
  std::set<std::string> names;
  std::map<std::string, std::string> shown;
};

// Takes calendar values and converts them to the offsets of std::tm: year 2026 becomes 126 and
// month 1 becomes 0. The weekday counts from Sunday as 0 and is not derived from the date, so the
// caller has to pass the matching one. The remaining fields stay zero.
std::tm LocalTime(int year, int month, int day, int wday, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_wday = wday;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(DateTimeVariables, WrittenOnlyWhereAnObjectShowsThem) {
  CExprEvaluator ev;
  FakeStatusObjects objects;
  objects.names = {"CBK_Time24", "CBK_DayNum", "CBK_MonthNum"};
  const DateTimeTexts texts("C", CodePage(1252));
  // Sunday, 4 January 2026.
  UpdateDateTimeVariables(ev, LocalTime(2026, 1, 4, 0, 13, 5, 9), texts, objects);
  // The day number is the weekday plus one, so Sunday, 0, shows as 1. Comparing the whole map also
  // proves that no other object received text.
  EXPECT_EQ(objects.shown, (std::map<std::string, std::string>{
                               {"CBK_Time24", "13:05:09"}, {"CBK_DayNum", "1"}, {"CBK_MonthNum", "1"}}));
  std::string text;
  EXPECT_TRUE(ev.GetStringVariable("CBK_Time24", text));
  EXPECT_EQ(text, "13:05:09");
  double number = 0;
  EXPECT_TRUE(ev.GetNumberVariable("CBK_DayNum", number));
  EXPECT_EQ(number, 1);
  // No object has this name, so the variable was not created at all, rather than created empty.
  EXPECT_EQ(ev.Variables().Find("CBK_Hour"), nullptr);
  EXPECT_EQ(ev.Variables().Size(), 3u);
}

TEST(DateTimeVariables, EveryValueInTheCLocale) {
  CExprEvaluator ev;
  FakeStatusObjects objects;
  objects.names.insert(DateTimeVarNames.begin(), DateTimeVarNames.end());
  const DateTimeTexts texts("C", CodePage(1252));
  // Saturday, 31 December 2033, 23:59:58.
  UpdateDateTimeVariables(ev, LocalTime(2033, 12, 31, 6, 23, 59, 58), texts, objects);
  // Hour 23 becomes 11 PM in the twelve-hour text, weekday 6 becomes day number 7, and the short
  // date puts the day before the month.
  EXPECT_EQ(objects.shown, (std::map<std::string, std::string>{{"CBK_TimeHMS", "11:59:58 PM"},
                                                               {"CBK_Time24", "23:59:58"},
                                                               {"CBK_Hour", "23"},
                                                               {"CBK_Minute", "59"},
                                                               {"CBK_Second", "58"},
                                                               {"CBK_Year", "2033"},
                                                               {"CBK_Month", "December"},
                                                               {"CBK_MonthNum", "12"},
                                                               {"CBK_Day", "Saturday"},
                                                               {"CBK_DayNum", "7"},
                                                               {"CBK_DateNum", "31"},
                                                               {"CBK_DateShort", "31/12/33"},
                                                               {"CBK_DateLong", "December 31, 2033"}}));
  double year = 0;
  EXPECT_TRUE(ev.GetNumberVariable("CBK_Year", year));
  EXPECT_EQ(year, 2033);
}

TEST(DateTimeVariables, LocaleNamesAndCodePage) {
  const std::tm january = LocalTime(2026, 1, 5, 1, 9, 0, 0);
  const std::tm march = LocalTime(2026, 3, 2, 1, 9, 0, 0);
  const DateTimeTexts german("de_DE.UTF-8", CodePage(1252));
  // The locale may not be installed, so its January name serves as the probe. The skip ends the
  // test, which means the fallback check in the last line runs only where German is available.
  if (german.Format("%B", january) != "Januar") GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  // The locale delivers UTF-8, and the text is converted to the code page: in 1252 the umlaut is
  // the single byte E4.
  EXPECT_EQ(german.Format("%B", march), "M\xE4rz");
  EXPECT_EQ(german.Format("%A", january), "Montag");
  // What the code page cannot hold becomes "?".
  EXPECT_EQ(DateTimeTexts("de_DE.UTF-8", CodePage(1251)).Format("%B", march), "M?rz");
  // An unknown locale name falls back to English names.
  EXPECT_EQ(DateTimeTexts("no_SUCH.locale", CodePage(1252)).Format("%B", january), "January");
}

TEST(VideoVariables, InformationAndBlanking) {
  CExprEvaluator ev;
  FakeStatusObjects objects;
  objects.names = {"CBK_VName", "CBK_VTotal", "CBK_VTotalSec", "CBK_VTotalFrames"};
  // Below an hour the total shows as minutes and seconds with two digits each: 75 seconds is
  // 01:15.
  UpdateVideoInfoVariables(ev, VideoTimeRecord{"clip", 75, 1875}, false, objects);
  EXPECT_EQ(objects.shown, (std::map<std::string, std::string>{{"CBK_VName", "clip"},
                                                               {"CBK_VTotal", "01:15"},
                                                               {"CBK_VTotalSec", "75"},
                                                               {"CBK_VTotalFrames", "1875"}}));
  UpdateVideoInfoVariables(ev, VideoTimeRecord{"long", 3725, 3000000000u}, false, objects);
  // 3725 is 3600 + 2 * 60 + 5, and the hour is written without a leading zero.
  EXPECT_EQ(objects.shown["CBK_VTotal"], "1:02:05");
  EXPECT_EQ(objects.shown["CBK_VTotalFrames"], "3000000000");
  double frames = 0;
  ev.GetNumberVariable("CBK_VTotalFrames", frames);
  // The number passes through a signed 32-bit value: 3000000000 - 4294967296 = -1294967296. The
  // text above keeps the unsigned count.
  EXPECT_EQ(frames, -1294967296.0);

  UpdateVideoInfoVariables(ev, VideoTimeRecord{"long", 3725, 90}, true, objects);
  // Blanking shows 25 spaces instead of an empty text. The clip name is exempt from it.
  const std::string blank(25, ' ');
  EXPECT_EQ(objects.shown, (std::map<std::string, std::string>{{"CBK_VName", "long"},
                                                               {"CBK_VTotal", blank},
                                                               {"CBK_VTotalSec", blank},
                                                               {"CBK_VTotalFrames", blank}}));
  double seconds = 0;
  ev.GetNumberVariable("CBK_VTotalSec", seconds);
  EXPECT_EQ(seconds, 3725) << "the numbers are still written";
  ev.GetNumberVariable("CBK_VTotalFrames", frames);
  EXPECT_EQ(frames, 90);
  std::string total;
  ev.GetStringVariable("CBK_VTotal", total);
  // The total is a text variable, so blanking reaches the stored value here, unlike the two
  // numbers above.
  EXPECT_EQ(total, blank);
}

TEST(VideoVariables, TimeAndBlanking) {
  CExprEvaluator ev;
  FakeStatusObjects objects;
  objects.names = {"CBK_VTime", "CBK_VTimeSec", "CBK_VFrame"};
  UpdateVideoTimeVariables(ev, VideoTimeRecord{"", 59, 4294967295u}, false, objects);
  EXPECT_EQ(objects.shown,
            (std::map<std::string, std::string>{
                {"CBK_VTime", "00:59"}, {"CBK_VTimeSec", "59"}, {"CBK_VFrame", "4294967295"}}));
  double frame = 0;
  ev.GetNumberVariable("CBK_VFrame", frame);
  // The largest unsigned 32-bit value reads back as -1, for the same reason as the total frames.
  EXPECT_EQ(frame, -1);
  UpdateVideoTimeVariables(ev, VideoTimeRecord{}, true, objects);
  // All three time objects are blanked; this record has no name shown that would be exempt.
  for (const auto& [name, text] : objects.shown) EXPECT_EQ(text, std::string(25, ' ')) << name;
  ev.GetNumberVariable("CBK_VFrame", frame);
  EXPECT_EQ(frame, 0);
  // Without objects the variables are written all the same.
  CExprEvaluator other;
  FakeStatusObjects none;
  UpdateVideoTimeVariables(other, VideoTimeRecord{"", 3600, 0}, false, none);
  std::string text;
  EXPECT_TRUE(other.GetStringVariable("CBK_VTime", text));
  // Exactly 3600 seconds already takes the form with an hour.
  EXPECT_EQ(text, "1:00:00");
}

}  // namespace
}  // namespace kov
