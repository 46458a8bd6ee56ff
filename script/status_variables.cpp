/*
 * Writes each status value twice in one step: into the script variable through the evaluator, and
 * as text to the object that bears the variable's name. The video updaters take a record and a
 * blank flag, while the date updater takes a broken-down time and a DateTimeTexts. Date texts pass
 * from the locale's codeset through UTF-8 to the code page before they are written.
 */
#include "script/status_variables.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/numbers.h"
#include "script/expr_evaluator.h"

namespace kov {

namespace {

void WriteText(CExprEvaluator& ev, IStatusObjects& objects, std::string_view name, std::string_view text) {
  ev.SetStringVariable(name, text);
  objects.ShowText(name, text);
}

// The number and the shown text are separate, so an object can show blanks or an unsigned figure
// while its variable holds something else.
void WriteNumber(CExprEvaluator& ev, IStatusObjects& objects, std::string_view name, double number,
                 std::string_view text) {
  ev.SetNumberVariable(name, number);
  objects.ShowText(name, text);
}

// "%lu" of the low 32 bits: unsigned whatever the width of long.
std::string Unsigned32(uint64_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint32_t>(value)));
  return text;
}

// Reads the low 32 bits as signed: a count of 3000000000 is stored as -1294967296, although
// Unsigned32 shows it as 3000000000.
double Signed32(uint64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Bytes in `codeset` to UTF-8; invalid sequences become "?".
std::string ToUtf8(std::string_view bytes, const char* codeset) {
  if (std::strcmp(codeset, "UTF-8") == 0) return std::string(bytes);
  iconv_t cd = iconv_open("UTF-8", codeset);
  // Without a converter for the codeset the bytes go on unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out;
  std::string input(bytes);
  char* in = input.data();
  size_t inLeft = input.size();
  char buffer[256];
  while (inLeft > 0) {
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // iconv may have converted part of the input before it stopped, so its output is kept before
    // the error is looked at.
    out.append(buffer, static_cast<size_t>(o - buffer));
    // E2BIG only means that the buffer is full, and the next round carries on from there. After
    // any other error `in` stands at the offending byte, which is skipped so that the loop moves
    // on.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

// For example, 3599 gives "59:59", and 3725 gives 1 hour, 125 / 60 = 2 minutes and 5 seconds:
// "1:02:05".
std::string FormatVideoDuration(int32_t seconds) {
  const int64_t s = seconds;
  char text[48];
  if (s < 3600) {
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
  } else {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60));
  }
  return text;
}

void UpdateVideoInfoVariables(CExprEvaluator& ev, const VideoTimeRecord& total, bool blank,
                              IStatusObjects& objects) {
  // The name is written even when `blank` is set.
  WriteText(ev, objects, VideoInfoVarNames[0], total.name);
  WriteText(ev, objects, VideoInfoVarNames[1],
            blank ? std::string(kStatusBlank) : FormatVideoDuration(total.seconds));
  // Blanking a number affects only what the object shows; the variable still gets the number. The
  // duration text above differs: there the variable itself receives the blanks.
  WriteNumber(ev, objects, VideoInfoVarNames[2], total.seconds,
              blank ? std::string(kStatusBlank) : FormatInt(total.seconds));
  WriteNumber(ev, objects, VideoInfoVarNames[3], Signed32(total.frames),
              blank ? std::string(kStatusBlank) : Unsigned32(total.frames));
}

void UpdateVideoTimeVariables(CExprEvaluator& ev, const VideoTimeRecord& current, bool blank,
                              IStatusObjects& objects) {
  WriteText(ev, objects, VideoTimeVarNames[0],
            blank ? std::string(kStatusBlank) : FormatVideoDuration(current.seconds));
  WriteNumber(ev, objects, VideoTimeVarNames[1], current.seconds,
              blank ? std::string(kStatusBlank) : Unsigned32(static_cast<uint32_t>(current.seconds)));
  WriteNumber(ev, objects, VideoTimeVarNames[2], Signed32(current.frames),
              blank ? std::string(kStatusBlank) : Unsigned32(current.frames));
}

struct DateTimeTexts::Impl {
  locale_t locale = static_cast<locale_t>(nullptr);
  std::string codeset;
  CodePage codePage;
};

DateTimeTexts::DateTimeTexts(std::string_view localeName, const CodePage& codePage)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->codePage = codePage;
  const std::string name(localeName);
  // LC_TIME supplies the month and day names, and LC_CTYPE decides the codeset they are encoded
  // in, so both must come from the same locale.
  m_impl->locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (!m_impl->locale)
    m_impl->locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  const char* codeset = m_impl->locale ? nl_langinfo_l(CODESET, m_impl->locale) : "ANSI_X3.4-1968";
  // Copied, because the text nl_langinfo_l returns belongs to the locale object.
  m_impl->codeset = codeset ? codeset : "ANSI_X3.4-1968";
}

// Defined here because the unique_ptr can destroy Impl only where the type is complete.
DateTimeTexts::~DateTimeTexts() {
  if (m_impl->locale) freelocale(m_impl->locale);
}

std::string DateTimeTexts::Format(const char* format, const std::tm& time) const {
  char text[256];
  size_t n = 0;
  if (m_impl->locale) {
    n = strftime_l(text, sizeof text, format, &time, m_impl->locale);
  } else {
    n = std::strftime(text, sizeof text, format, &time);
  }
  // strftime returns 0 when the result is empty or does not fit; using n as the length then yields
  // an empty text without reading the buffer.
  return m_impl->codePage.FromUtf8(ToUtf8(std::string_view(text, n), m_impl->codeset.c_str()));
}

std::string UserTimeLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset, and the next one is tried.
    if (value && *value) return value;
  }
  return "C";
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void UpdateDateTimeVariables(CExprEvaluator& ev, const std::tm& now, const DateTimeTexts& texts,
                             IStatusObjects& objects) {
  for (size_t i = 0; i < DateTimeVarNames.size(); ++i) {
    const std::string_view name = DateTimeVarNames[i];
    // Skipped before any formatting, so a variable without an object keeps its former value.
    if (!objects.HasObject(name)) continue;
    const char* format = nullptr;
    int number = 0;
    // The case numbers are positions in DateTimeVarNames, so a change to the order of that table
    // must be made here too.
    switch (i) {
      case 0:
        format = "%I:%M:%S %p";
        break;
      case 1:
        format = "%H:%M:%S";
        break;
      case 2:
        number = now.tm_hour;
        break;
      case 3:
        number = now.tm_min;
        break;
      case 4:
        number = now.tm_sec;
        break;
      case 5:
        number = now.tm_year + 1900;
        break;
      case 6:
        format = "%B";
        break;
      case 7:
        number = now.tm_mon + 1;
        break;
      case 8:
        format = "%A";
        break;
      case 9:
        // tm_wday counts from Sunday as 0, so Sunday is 1 and Saturday 7.
        number = now.tm_wday + 1;
        break;
      case 10:
        number = now.tm_mday;
        break;
      case 11:
        format = "%d/%m/%y";
        break;
      // Position 12, the long date; a name added to the end of the table would land here as well.
      default:
        format = "%B %d, %Y";
        break;
    }
    // A format marks a text variable; the cases that leave it null have set `number` instead.
    if (format) {
      WriteText(ev, objects, name, texts.Format(format, now));
    } else {
      WriteNumber(ev, objects, name, number, FormatInt(number));
    }
  }
}

}  // namespace kov
