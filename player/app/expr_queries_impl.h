// The expression functions' view of the player: the main window, its screen, the mouse,
// the page's objects, the running script and the processor (IExprQueries), and the main
// window as the evaluator's owner (the song list). The program makes the queries before
// the main window exists; until the window is set up they answer as a player without
// one (NullExprQueries).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/expr_owner.h"
#include "script/expr_queries.h"

class QWidget;

namespace kov {

class CExprEvaluator;
class CPageObject;
class CPlayerDlg;
class CScriptExecutor;
struct SongList;
class PlayerWindow;

class PlayerExprQueries : public IExprQueries {
 public:
  // Answers for the application's main window once it has its window.
  PlayerExprQueries() = default;

  // The executor whose current script "currentobject" names; none: no script is current.
  void SetExecutor(const CScriptExecutor* executor) { m_executor = executor; }

  Point MousePosition() const override;
  bool IsMouseButtonDown(ExprMouseButton button) const override;
  Rect WindowRect() const override;
  Size ClientSize() const override;
  Size ScreenSize() const override;
  int ScreenBitsPerPixel() const override;
  Size WorkAreaSize() const override;
  bool IsMaximized() const override;
  bool IsMinimized() const override;
  std::optional<Rect> ObjectRect(std::string_view name) const override;
  int ObjectVisibility(std::string_view name) const override;
  std::optional<Size> ObjectContentSize(std::string_view name) const override;
  std::optional<ExprPictureValues> ObjectPicture(std::string_view name) const override;
  std::optional<double> ImageOpacity(std::string_view name) const override;
  int ScrollBarThickness(std::string_view name) const override;
  std::optional<ExprVideoValues> VideoValues(std::string_view name) const override;
  std::optional<std::string> CurrentScriptOwnerName() const override;
  std::string ProcessorName() const override;
  int ProcessorSpeedMHz() const override;

 private:
  // The main window, or null while it has no window.
  CPlayerDlg* Dlg() const;
  PlayerWindow* Window() const;
  CPageObject* Find(std::string_view name) const;
  // The window whose state "ismaximized" and "isminimized" read.
  const QWidget* StateWindow() const;

  const CScriptExecutor* m_executor = nullptr;
};

// The main window as the evaluator's owner. Attached at the window's set-up; the
// evaluator forgets it when it goes.
class PlayerExprOwner : public IExprOwner {
 public:
  PlayerExprOwner() = default;
  ~PlayerExprOwner() override;
  PlayerExprOwner(const PlayerExprOwner&) = delete;
  PlayerExprOwner& operator=(const PlayerExprOwner&) = delete;

  void Attach(CExprEvaluator* variables);

  int GetSongListSize() const override;
  // The empty text for an index outside the list.
  std::string GetSongListItem(int index) const override;

  // The song list, which the song-list commands fill.
  std::vector<std::string>& SongList() { return m_songs; }
  // The song list the commands keep, read in place of the own one; null: the own one.
  void SetSongList(const kov::SongList* list) { m_songList = list; }

 private:
  const std::vector<std::string>& Songs() const;

  CExprEvaluator* m_variables = nullptr;
  const kov::SongList* m_songList = nullptr;
  std::vector<std::string> m_songs;
};

}  // namespace kov
