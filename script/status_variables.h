// The built-in status variables that the player writes on its own: the name tables, and
// the updaters of the video information, the video time and the date and time. The
// updaters compute the values and write the variables; what an object of a variable's
// name shows goes through IStatusObjects, which the main window implements (text set,
// rectangle invalidated with erasing, text rectangle recalculated, the new rectangle
// invalidated when it changed).
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"

namespace kov {

class CExprEvaluator;

inline constexpr std::array<std::string_view, 4> VideoInfoVarNames = {"CBK_VName", "CBK_VTotal",
                                                                      "CBK_VTotalSec", "CBK_VTotalFrames"};
inline constexpr std::array<std::string_view, 3> VideoTimeVarNames = {"CBK_VTime", "CBK_VTimeSec",
                                                                      "CBK_VFrame"};
inline constexpr std::array<std::string_view, 13> DateTimeVarNames = {
    "CBK_TimeHMS",  "CBK_Time24", "CBK_Hour",   "CBK_Minute",  "CBK_Second",    "CBK_Year",    "CBK_Month",
    "CBK_MonthNum", "CBK_Day",    "CBK_DayNum", "CBK_DateNum", "CBK_DateShort", "CBK_DateLong"};
inline constexpr std::array<std::string_view, 4> PlayListVarNames = {"CBK_CurItemList", "CBK_NumInList",
                                                                     "CBK_TotalList", "CBK_TotalListSec"};
// Audio and CD values the player never writes (it decodes no audio); reserved names.
inline constexpr std::array<std::string_view, 3> AudioTimeVarNames = {"CBK_Time", "CBK_TimeSec",
                                                                      "CBK_AudioBit"};
inline constexpr std::array<std::string_view, 11> AudioInfoVarNames = {
    "CBK_Total",   "CBK_TotalSec",  "CBK_AudioName", "CBK_AudioType", "CBK_AudioFreq", "CBK_Channels",
    "CBK_ID3Song", "CBK_ID3Artist", "CBK_ID3Album",  "CBK_ID3Year",   "CBK_ID3Genre"};
inline constexpr std::array<std::string_view, 4> CdInfoVarNames = {"CBK_Total", "CBK_TotalSec",
                                                                   "CBK_AudioName", "CBK_NumTracks"};

// What the video updaters write instead of a value when told to blank: 25 blanks.
inline constexpr std::string_view kStatusBlank = "                         ";

// The objects that show status variables, as the main window finds them by name (index
// suffixes evaluated) on the current page, the master page and the master layer.
class IStatusObjects {
 public:
  virtual ~IStatusObjects() = default;
  virtual bool HasObject(std::string_view name) const = 0;
  // Does nothing when no object has the name.
  virtual void ShowText(std::string_view name, std::string_view text) = 0;
};

// What the video window tells of its video: with "total" the name (file name without
// folder and extension), the duration in whole seconds and the frame count; with
// "current" the position in whole seconds and the current frame. All empty or 0 when
// nothing is loaded or the video is closed.
struct VideoTimeRecord {
  std::string name;
  int32_t seconds = 0;
  uint64_t frames = 0;
};

// "mm:ss" below an hour, else "h:mm:ss".
std::string FormatVideoDuration(int32_t seconds);

// Both are called only for an object with a video window.
void UpdateVideoInfoVariables(CExprEvaluator& ev, const VideoTimeRecord& total, bool blank,
                              IStatusObjects& objects);
void UpdateVideoTimeVariables(CExprEvaluator& ev, const VideoTimeRecord& current, bool blank,
                              IStatusObjects& objects);

// Date and time texts in the user's time locale, made with a private locale object (the
// process locale is never changed) and converted to the code page ("?" for what it
// cannot hold). A locale name that cannot be made falls back to "C".
class DateTimeTexts {
 public:
  DateTimeTexts(std::string_view localeName, const CodePage& codePage);
  ~DateTimeTexts();
  DateTimeTexts(const DateTimeTexts&) = delete;
  DateTimeTexts& operator=(const DateTimeTexts&) = delete;

  // strftime of `format` for `time`, in the code page.
  std::string Format(const char* format, const std::tm& time) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The time locale the user chose: LC_ALL, else LC_TIME, else LANG, else "C".
std::string UserTimeLocaleName();
// The clock the player hands to UpdateDateTimeVariables: the local broken-down time now.
std::tm LocalTimeNow();

// Writes the date and time variables for `now` (local broken-down time) whose names an
// object bears, and shows each value in its object; the others are not written.
void UpdateDateTimeVariables(CExprEvaluator& ev, const std::tm& now, const DateTimeTexts& texts,
                             IStatusObjects& objects);

}  // namespace kov
