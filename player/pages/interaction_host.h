// The main window as the pages' mouse and key handling sees it. Showing, hiding and
// fading belong to the page run time, video commands to the video window, launches to
// the launcher; the defaults here keep a page usable without them (showing and hiding set
// the hidden flag and invalidate; the rest does nothing).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/rect.h"

namespace kov {

class CPage;
class CPageManager;
class CPageObject;
class CScript;
class IEditLineHost;

// Video commands of a click target.
inline constexpr int kVideoPlay = 1;
inline constexpr int kVideoPause = 2;
inline constexpr int kVideoStop = 3;
inline constexpr int kVideoSetRate = 7;
inline constexpr int kVideoGetRate = 9;
inline constexpr int kVideoStep = 16;

// The timer that repeats a held paragraph arrow.
inline constexpr int kParagraphArrowTimer = 200;

class IInteractionHost {
 public:
  virtual ~IInteractionHost() = default;
  // Invalidates `r` with erasing.
  virtual void InvalidateRect(const Rect& r) = 0;
  // The edit lines' view of the main window (none: input fields take no input).
  virtual IEditLineHost* EditLineHost() { return nullptr; }

  virtual void ShowObject(CPage& page, CPageObject& object, bool hide, CPageManager* document);
  virtual void StartFadeOut(CPage& page, CPageObject& object, double startValue);
  virtual double VideoCommand(CPageObject& /*object*/, int /*command*/, double /*value*/) { return 0.0; }
  // Starts a program, folder, document or new player window; the launcher's result.
  virtual uint32_t LaunchTarget(const std::string& /*target*/, const std::string& /*arguments*/,
                                int /*action*/) {
    return 0;
  }
  virtual void RunScript(CScript& /*script*/, std::string_view /*ownerName*/) {}
  virtual void SetNumberVariable(std::string_view /*name*/, double /*value*/) {}
  virtual CPageObject* FindObjectByName(std::string_view /*name*/) { return nullptr; }
  virtual void SetTimer(int /*id*/, int /*milliseconds*/) {}
  // The object the clipboard hot keys act on (none: nullptr).
  virtual void SetPressedObject(CPage* /*page*/, CPageObject* /*object*/) {}
  // The main window takes the keyboard focus.
  virtual void TakeFocus() {}
};

}  // namespace kov
