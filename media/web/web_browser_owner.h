// What a web browser object's host needs of the main window. Kept apart from the host so
// that the program, which loads the web engine only with its module, can implement it
// without the engine's headers.
#pragma once
#include <string>
#include <string_view>

class QUrl;

namespace kov {

class CodePage;
class IDialogService;

// What the host needs of the main window.
class IWebBrowserOwner {
 public:
  virtual ~IWebBrowserOwner() = default;
  // "CBK_URLpath" and the object of that name show `url` (code-page text).
  virtual void PublishUrlPath(const std::string& url) = 0;
  // An intercepted link, acted on by the main window from its event loop; `local`: the
  // document it came from may run script links.
  virtual void PostLink(std::string text, bool local) = 0;
  virtual IDialogService& Dialogs() = 0;
  // The desktop's opener, for a host without a control.
  virtual void OpenExternally(const QUrl& url) = 0;
  virtual std::string ExpandPathMacros(std::string_view text) = 0;
  virtual const CodePage& TextCodePage() const = 0;
};

}  // namespace kov
