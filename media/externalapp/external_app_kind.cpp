/*
 * Connects page objects that run another program to the windowed-object interface. Make turns an
 * object's fields into settings through ExternalAppSettingsOf, stores a new host in the object and
 * launches it; Leave later closes or ends the program through that same slot. The window system is
 * created at most once per kind object and reused for later hosts.
 */
#include "media/externalapp/external_app_kind.h"

#include "media/externalapp/xcb_window_system.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

class ExternalAppKind : public IWindowedKind {
 public:
  ExternalAppKind(ExternalAppServices services, std::function<std::string(std::string_view)> expand)
      : m_services(std::move(services)), m_expand(std::move(expand)) {}

  void Make(CPageObject& object, QWidget& parent) override {
    if (object.m_text.empty()) return;
    // The attempt is remembered even when it gives nothing, so that later objects do not repeat
    // it.
    if (!m_services.windows && !m_triedWindows) {
      m_services.windows = MakeXcbWindowSystem();
      m_triedWindows = true;
    }
    const ExternalAppSettings settings = ExternalAppSettingsOf(object, &parent, m_expand);
    auto host = std::make_unique<CExternalAppWnd>(m_services);
    CExternalAppWnd* made = host.get();
    // In its slot before the launch: a page left while the launch waits frees it.
    object.m_programWindow = std::move(host);
    // The host may be freed before this returns, so nothing after it may use the pointer.
    made->Launch(settings);
  }

  bool Leave(CPageObject& object) override {
    // Only the exact value 1 asks for closing; otherwise the program and its host are left
    // untouched.
    if (object.Param(ExternalAppFields::kCloseOnLeave) != 1) return false;
    if (!object.m_programWindow) return true;
    if (object.Param(ExternalAppFields::kCloseProgram) != 0)
      object.m_programWindow->CloseHosted();
    else
      object.m_programWindow->TerminateHosted();
    return true;
  }

 private:
  ExternalAppServices m_services;
  std::function<std::string(std::string_view)> m_expand;
  bool m_triedWindows = false;
};

}  // namespace

ExternalAppSettings ExternalAppSettingsOf(const CPageObject& object, QWidget* parent,
                                          const std::function<std::string(std::string_view)>& expand) {
  // An empty std::function throws when called, so without expand the text is used as it stands.
  const auto expanded = [&](const std::string& text) { return expand ? expand(text) : text; };
  ExternalAppSettings s;
  s.command = expanded(object.m_text);
  s.parameters = expanded(object.Argument(1));
  s.parent = parent;
  s.rectangle = PlacedRect(object);
  s.wait = object.Param(ExternalAppFields::kStartWait);
  s.menu = object.FlagWord(ExternalAppFields::kMenu) != 0;
  s.cornerCut = object.FlagWord(ExternalAppFields::kCornerCut) != 0;
  s.sizingFrame = object.FlagWord(ExternalAppFields::kSizingFrame) != 0;
  s.topCrop = object.Param(ExternalAppFields::kTopCrop);
  s.bottomCrop = object.Param(ExternalAppFields::kBottomCrop);
  // findText and excludeText are taken without macro expansion, unlike the command and its
  // parameters.
  s.findText = object.m_hoverTarget;
  s.hidden = object.m_hidden != 0;
  s.excludeText = object.m_clickTarget;
  s.inset = object.Param(ExternalAppFields::kInset) != 0;
  return s;
}

std::unique_ptr<IWindowedKind> MakeExternalAppKind(ExternalAppServices services,
                                                   std::function<std::string(std::string_view)> expand) {
  return std::make_unique<ExternalAppKind>(std::move(services), std::move(expand));
}

}  // namespace kov
