/*
 * Makes and closes the host of a web browser object. Make stores the new host in the object, sets
 * its options, creates its window and navigates last, so the object already holds its host when a
 * page starts to load. The kind keeps one owner and lends it to its hosts by reference, so it must
 * outlive them.
 */
#include "media/web/web_browser_kind.h"

#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

class WebBrowserKind : public IWindowedKind {
 public:
  explicit WebBrowserKind(std::unique_ptr<IWebBrowserOwner> owner) : m_owner(std::move(owner)) {}

  void Make(CPageObject& object, QWidget& parent) override {
    auto made = std::make_unique<CWebBrowserHost>(*m_owner);
    CWebBrowserHost* host = made.get();
    object.m_browserHost = std::move(made);
    host->SetOptions(WebBrowserOptionsOf(object));
    host->Create(PlacedRect(object), &parent);
    // The hidden flag is read only after Navigate returns, so a change made to it during that call
    // still counts.
    host->ShowHostWindow(false);
    const std::string url = m_owner->ExpandPathMacros(object.m_text);
    if (!url.empty()) host->Navigate(url);
    // Publishing the URL reaches the main window's objects; the host may be gone.
    if (object.m_browserHost.get() == host) host->ShowHostWindow(object.m_hidden == 0);
  }

  bool Leave(CPageObject& object) override {
    if (auto* host = dynamic_cast<CWebBrowserHost*>(object.m_browserHost.get())) host->Close();
    // True lets CWindowedObjects::Close reset the slot, which destroys the host after its control
    // is gone.
    return true;
  }

 private:
  std::unique_ptr<IWebBrowserOwner> m_owner;
};

}  // namespace

WebBrowserOptions WebBrowserOptionsOf(const CPageObject& object) {
  WebBrowserOptions options;
  options.strip = object.FlagWord(WebBrowserFields::kStatusStrip) != 0;
  options.uiHandler = object.FlagWord(WebBrowserFields::kUiHandler) != 0;
  options.hideScrollBar = object.FlagWord(WebBrowserFields::kHideScrollBar) != 0;
  options.hideBorder = object.Param(WebBrowserFields::kHideBorder) != 0;
  options.stripColor = object.Color(WebBrowserFields::kStripColor);
  options.progressColor = object.Color(WebBrowserFields::kStripSecondColor);
  return options;
}

std::unique_ptr<IWindowedKind> MakeWebBrowserKind(std::unique_ptr<IWebBrowserOwner> owner) {
  return std::make_unique<WebBrowserKind>(std::move(owner));
}

}  // namespace kov
