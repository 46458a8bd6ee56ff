// The main window's side of the built-in status variables: the objects that show them
// (found as scripts name them) and the object update every writer shares, and the
// writers that belong to the window itself (date and time, video information and time).
#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "script/status_variables.h"

namespace kov {

class CExprEvaluator;
class CPageObject;
class CPlayerDlg;

// The object a status variable's name, or a script's object reference, names on the
// current page, the master page or the master layer (index suffixes evaluated); null
// when there is none.
CPageObject* FindNamedObject(CPlayerDlg& dlg, std::string_view name);

// The object update: `text` becomes the object's text, its rectangle is invalidated, its
// text rectangle re-measured and, when that moved it, the new rectangle invalidated too.
// The window never erases its background (painting covers the client area), so the
// erase that invalidation asks for is the repaint itself.
void ShowStatusText(CPlayerDlg& dlg, CPageObject& object, std::string_view text);

class MainWindowStatusObjects : public IStatusObjects {
 public:
  explicit MainWindowStatusObjects(CPlayerDlg& dlg) : m_dlg(dlg) {}
  bool HasObject(std::string_view name) const override;
  void ShowText(std::string_view name, std::string_view text) override;

 private:
  CPlayerDlg& m_dlg;
};

// The status variables the main window writes on its own, once the window's set-up has
// attached it. Without a variable store nothing is written.
class MainWindowStatusVariables {
 public:
  using Clock = std::function<std::tm()>;

  MainWindowStatusVariables();
  ~MainWindowStatusVariables();
  MainWindowStatusVariables(const MainWindowStatusVariables&) = delete;
  MainWindowStatusVariables& operator=(const MainWindowStatusVariables&) = delete;

  void Attach(CPlayerDlg* dlg);

  // The local broken-down time the date and time are taken from (default: now), and
  // the time locale they are written in (default: the user's).
  void SetClock(Clock clock) { m_clock = std::move(clock); }
  void SetTimeLocale(std::string localeName);

  // The thirteen date and time variables whose names an object bears: at set-up after
  // the first page is entered, then on every tick of the date and time timer.
  void UpdateDateTime();
  // The video information and the video time of `object`; nothing unless it has a video
  // window. `blank` writes blanks instead of the texts (the numbers are still written).
  void UpdateVideoInfo(CPageObject* object, bool blank);
  void UpdateVideoTime(CPageObject* object, bool blank);

 private:
  const DateTimeTexts& Texts();
  bool ReadVideoTime(CPageObject* object, bool total, VideoTimeRecord& record) const;

  CExprEvaluator* Variables() const;

  CPlayerDlg* m_dlg = nullptr;
  std::unique_ptr<MainWindowStatusObjects> m_objects;
  Clock m_clock;
  std::string m_localeName;
  // Made at the first update: the locale object is made once.
  std::unique_ptr<DateTimeTexts> m_texts;
};

}  // namespace kov
