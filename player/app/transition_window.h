// The window that plays a page transition over the main window: it captures the page
// being left, is handed the new page's picture, and runs by itself once started. The
// main window reaches it only through this interface; the factory makes it when the first
// transition is prepared. Without a factory no transition window is ever made and every
// page change repaints the whole window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/rect.h"

class QImage;
class QWidget;

namespace kov {

struct TransitionMask {
  std::vector<uint8_t> pixels;  // a copy: a project replaced meanwhile leaves none dangling
  int32_t width = 0;
  int32_t height = 0;
  int32_t subType = 1;
  int32_t invert = 0;
};

class ITransitionWindow {
 public:
  virtual ~ITransitionWindow() = default;
  virtual bool IsRunning() const = 0;
  // Takes the picture the main window shows now (the page being left).
  virtual void CaptureOldPage() = 0;
  virtual void SetMask(TransitionMask mask) = 0;
  // The transition library (path macros expanded) and the program folder of the page.
  virtual void SetLibrary(const std::string& library, const std::string& programFolder) = 0;
  // The page being entered, painted at the client area's size.
  virtual void SetNewPage(const QImage& picture) = 0;
  virtual void Start(int durationMs, int type) = 0;
};

class ITransitionFactory {
 public:
  virtual ~ITransitionFactory() = default;
  // A window over `client` (the main window's client rectangle) of `mainWindow`.
  virtual std::unique_ptr<ITransitionWindow> Create(QWidget& mainWindow, const Rect& client) = 0;
};

}  // namespace kov
