/*
 * Shows a page object's Flash movie: Make builds a host, stores it in the object and takes it
 * through load, settings and play state, and Leave closes it. The object owns its host, which
 * keeps a reference to the main window. When the kind owns that window, it must therefore outlive
 * the hosts it made.
 */
#include "media/flash/flash_kind.h"

#include "media/flash/flash_host.h"
#include "media/flash/shockwave_flash.h"
#include "media/windowed/windowed_objects.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

class FlashKind : public IWindowedKind {
 public:
  FlashKind(IFlashHostWindow& window, FlashControlFactory factory)
      : m_window(window),
        m_factory(factory ? std::move(factory) : FlashControlFactory(&MakeShockwaveFlash)) {}

  void Make(CPageObject& object, QWidget& parent) override {
    auto made = std::make_unique<CFlashHost>(m_window, m_factory);
    CFlashHost* host = made.get();
    const std::weak_ptr<void> life = host->Life();
    // Stored before Create runs, so that a page going away during a box frees the host along with
    // its object. After that neither may be touched, and only the local token tells.
    object.m_flashHost = std::move(made);
    const std::string movie = m_window.ExpandPathMacros(object.m_text);
    // Create may ask about the player, and the box may see the page go.
    if (!host->Create(PlacedRect(object), &parent, movie) || life.expired()) return;
    host->ShowHostWindow(object.m_hidden == 0);
    host->LoadMovie(0, movie);
    if (life.expired()) return;
    host->ApplySettings(FlashSettingsOf(object));
    // This comes last because a load marks the movie as playing; an object set to stopped is
    // stopped again here.
    host->SetPlaying(object.FlagWord(FlashFields::kPlaying) != 0);
  }

  void Own(std::unique_ptr<IFlashHostWindow> window) { m_owned = std::move(window); }

  bool Leave(CPageObject& object) override {
    // The host is closed but stays in the object, where later commands find no control and do
    // nothing.
    if (auto* host = dynamic_cast<CFlashHost*>(object.m_flashHost.get())) host->Close();
    return true;
  }

 private:
  IFlashHostWindow& m_window;
  FlashControlFactory m_factory;
  std::unique_ptr<IFlashHostWindow> m_owned;
};

}  // namespace

FlashSettings FlashSettingsOf(const CPageObject& o) {
  FlashSettings s;
  s.loop = o.FlagWord(FlashFields::kLoop) != 0;
  s.menu = o.FlagWord(FlashFields::kMenu) != 0;
  s.noRightClickMenu = o.Param(FlashFields::kNoContextMenu) != 0;
  s.quality = o.Param(FlashFields::kQuality);
  s.frameGiven = o.Param(FlashFields::kFrameGiven) != 0;
  s.frame = o.Param(FlashFields::kFrame);
  // Color 0 is black and valid, so a separate parameter tells whether a color was given.
  s.backgroundColor = o.Param(FlashFields::kBackgroundGiven) != 0
                          ? static_cast<int>(o.Color(FlashFields::kBackgroundColor))
                          : -1;
  return s;
}

std::unique_ptr<IWindowedKind> MakeFlashKind(IFlashHostWindow& window, FlashControlFactory factory) {
  return std::make_unique<FlashKind>(window, std::move(factory));
}

std::unique_ptr<IWindowedKind> MakeFlashKind(std::unique_ptr<IFlashHostWindow> window,
                                             FlashControlFactory factory) {
  // Moving the pointer afterwards does not move the window, so the reference taken here stays
  // valid.
  auto kind = std::make_unique<FlashKind>(*window, std::move(factory));
  kind->Own(std::move(window));
  return kind;
}

}  // namespace kov
