/*
 * Answers an expression's questions about the mouse, windows, screen, page objects, scripts and
 * processor from the running player. The queries look up the main window anew at each call and
 * give a neutral value, such as a zero size, an empty optional or -1, when it or the named object
 * is not there. The second class makes itself the owner of an evaluator and serves it the song
 * list.
 */
#include "player/app/expr_queries_impl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/region.h"
#include "player/app/backdrop_wnd.h"
#include "player/app/commands/command_services.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/app/status_objects.h"
#include "player/pages/draw/video_window_status.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script_executor.h"

namespace kov {

namespace {

Size FromQSize(const QSize& s) {
  return Size{s.width(), s.height()};
}

// The picture's own dimensions are converted to int for Size.
Size PictureSize(const PictureBuffer& picture) {
  return Size{static_cast<int>(picture.width), static_cast<int>(picture.height)};
}

}  // namespace

// Gives the dialog only when its window exists too, so callers may use Window() of the result
// without a test of their own. It is null while the application or its main window is not there.
CPlayerDlg* PlayerExprQueries::Dlg() const {
  const CPlayerApp* app = CPlayerApp::Instance();
  CPlayerDlg* dlg = app ? app->MainWindow() : nullptr;
  return dlg && dlg->Window() ? dlg : nullptr;
}

PlayerWindow* PlayerExprQueries::Window() const {
  CPlayerDlg* dlg = Dlg();
  return dlg ? dlg->Window() : nullptr;
}

// The name is looked up at each call and no pointer is kept, so an object removed between two
// queries is not touched.
CPageObject* PlayerExprQueries::Find(std::string_view name) const {
  CPlayerDlg* dlg = Dlg();
  return dlg ? FindNamedObject(*dlg, name) : nullptr;
}

Point PlayerExprQueries::MousePosition() const {
  const PlayerWindow* window = Window();
  if (!window) return {};
  // Relative to the top left corner of the window's contents, so a mouse to the left of or above
  // it gives negative values.
  const QPoint p = window->mapFromGlobal(QCursor::pos());
  return Point{p.x(), p.y()};
}

bool PlayerExprQueries::IsMouseButtonDown(ExprMouseButton button) const {
  if (!Window()) return false;
  // Qt keeps this state from the mouse events it receives, so it is not a direct reading of the
  // device.
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  switch (button) {
    case ExprMouseButton::Left:
      return buttons & Qt::LeftButton;
    case ExprMouseButton::Right:
      return buttons & Qt::RightButton;
    case ExprMouseButton::Middle:
      return buttons & Qt::MiddleButton;
  }
  return false;
}

Rect PlayerExprQueries::WindowRect() const {
  const PlayerWindow* window = Window();
  // Screen coordinates with the title bar and borders included, whereas ClientSize leaves them
  // out.
  return window ? FromQRect(window->frameGeometry()) : Rect{};
}

Size PlayerExprQueries::ClientSize() const {
  const PlayerWindow* window = Window();
  return window ? FromQSize(window->size()) : Size{};
}

namespace {

// Falls back to the primary screen when the widget has none. The result can still be null when
// there is no screen at all, so callers test it.
const QScreen* ScreenOf(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

Size PlayerExprQueries::ScreenSize() const {
  const PlayerWindow* window = Window();
  // Without a window the answer is a zero size; the primary screen is not used in its place.
  const QScreen* screen = window ? ScreenOf(window) : nullptr;
  return screen ? FromQSize(screen->size()) : Size{};
}

int PlayerExprQueries::ScreenBitsPerPixel() const {
  const PlayerWindow* window = Window();
  const QScreen* screen = window ? ScreenOf(window) : nullptr;
  return screen ? screen->depth() : 0;
}

Size PlayerExprQueries::WorkAreaSize() const {
  const PlayerWindow* window = Window();
  const QScreen* screen = window ? ScreenOf(window) : nullptr;
  // The available area leaves out what the desktop reserves, such as a task bar, so it can be
  // smaller than ScreenSize.
  return screen ? FromQSize(screen->availableGeometry().size()) : Size{};
}

// Picks the window whose state counts as the player's. With the backdrop switched on and already
// made, that is the backdrop; otherwise it is the main window. Both the setting and the window are
// tested, because one can be there without the other.
const QWidget* PlayerExprQueries::StateWindow() const {
  CPlayerDlg* dlg = Dlg();
  if (!dlg) return nullptr;
  if (dlg->Settings().backdrop.on && dlg->WindowState().backdrop) return dlg->WindowState().backdrop.get();
  return dlg->Window();
}

bool PlayerExprQueries::IsMaximized() const {
  const QWidget* window = StateWindow();
  return window && window->isMaximized();
}

bool PlayerExprQueries::IsMinimized() const {
  const QWidget* window = StateWindow();
  return window && window->isMinimized();
}

std::optional<Rect> PlayerExprQueries::ObjectRect(std::string_view name) const {
  const CPageObject* object = Find(name);
  return object ? std::optional<Rect>(object->m_rect) : std::nullopt;
}

// Three answers: -1 for no such object, 0 for hidden, 1 for shown. A caller that treats the result
// as a plain truth value would take a missing object for a visible one.
int PlayerExprQueries::ObjectVisibility(std::string_view name) const {
  const CPageObject* object = Find(name);
  if (!object) return -1;
  return object->m_hidden ? 0 : 1;
}

std::optional<Size> PlayerExprQueries::ObjectContentSize(std::string_view name) const {
  const CPageObject* object = Find(name);
  return object ? std::optional<Size>(object->GetTextExtent()) : std::nullopt;
}

std::optional<ExprPictureValues> PlayerExprQueries::ObjectPicture(std::string_view name) const {
  const CPageObject* object = Find(name);
  if (!object) return std::nullopt;
  // The layout is brought up to date before anything is read, since the displayed picture and the
  // scroll origin depend on it.
  object->EnsureImageLayout();
  ExprPictureValues values;
  values.picture = PictureSize(object->Picture(ImageFields::kSourcePicture));
  values.secondPicture = PictureSize(object->Picture(ImageFields::kDisplayedPicture));
  values.firstParameter = object->Param(ImageFields::kShowsDisplayedPicture);
  values.scroll = object->m_imageView.origin;
  return values;
}

std::optional<double> PlayerExprQueries::ImageOpacity(std::string_view name) const {
  const CPageObject* object = Find(name);
  // Objects of another kind give no value, although they have the field too; ObjectPicture makes
  // no such distinction.
  if (!object || object->m_kind != ObjectKind::IMAGE) return std::nullopt;
  object->EnsureImageLayout();
  return object->m_opacity;
}

int PlayerExprQueries::ScrollBarThickness(std::string_view name) const {
  const CPageObject* object = Find(name);
  if (!object) return 0;
  object->EnsureImageLayout();
  const ImageViewSettings& view = object->m_imageView;
  // The thickness of a horizontal bar is its height and that of a vertical one its width. With
  // both present the horizontal one decides, and with neither the answer is 0.
  if (view.hScrollBar) return view.hScrollBar->NonClientHeight();
  if (view.vScrollBar) return view.vScrollBar->NonClientWidth();
  return 0;
}

std::optional<ExprVideoValues> PlayerExprQueries::VideoValues(std::string_view name) const {
  const CPageObject* object = Find(name);
  if (!object || !object->m_videoWindow) return std::nullopt;
  // The video window is held by another type and need not offer its status; when the cast fails,
  // the result is empty, as it is for an object without a video window.
  const auto* status = dynamic_cast<const IVideoWindowStatus*>(object->m_videoWindow.get());
  return status ? std::optional<ExprVideoValues>(status->Values()) : std::nullopt;
}

std::optional<std::string> PlayerExprQueries::CurrentScriptOwnerName() const {
  CPlayerDlg* dlg = Dlg();
  if (!dlg) return std::nullopt;
  // The main window's executor unless another was named.
  const CScriptExecutor* executor = m_executor ? m_executor : &dlg->Executor();
  // An empty optional means that no script is running, which keeps that case apart from an owner
  // whose name is empty.
  if (!executor->HasCurrentScript()) return std::nullopt;
  return executor->CurrentScriptOwnerName();
}

std::string PlayerExprQueries::ProcessorName() const {
  const CPlayerDlg* dlg = Dlg();
  return dlg ? dlg->ProcessorName() : std::string();
}

int PlayerExprQueries::ProcessorSpeedMHz() const {
  const CPlayerDlg* dlg = Dlg();
  return dlg ? dlg->ProcessorSpeedMHz() : -1;
}

// Detaches first, so that the evaluator is not left with a pointer to a destroyed owner. The
// evaluator must still exist at this point, or have been detached before.
PlayerExprOwner::~PlayerExprOwner() {
  Attach(nullptr);
}

void PlayerExprOwner::Attach(CExprEvaluator* variables) {
  // The old evaluator is released only if this object is still its owner; one that has since been
  // given another owner keeps it. Attaching the same evaluator again clears the link and sets it
  // anew.
  if (m_variables && m_variables->GetOwner() == this) m_variables->SetOwner(nullptr);
  m_variables = variables;
  if (m_variables) m_variables->SetOwner(this);
}

// The shared list, when one is set, takes the place of this object's own. Size and item both go
// through here, so they refer to the same list.
const std::vector<std::string>& PlayerExprOwner::Songs() const {
  return m_songList ? m_songList->paths : m_songs;
}

int PlayerExprOwner::GetSongListSize() const {
  return static_cast<int>(Songs().size());
}

std::string PlayerExprOwner::GetSongListItem(int index) const {
  const std::vector<std::string>& songs = Songs();
  // Indexes start at 0: with three songs, 0 to 2 give a path, and -1 or 3 an empty string.
  if (index < 0 || static_cast<size_t>(index) >= songs.size()) return {};
  return songs[static_cast<size_t>(index)];
}

}  // namespace kov
