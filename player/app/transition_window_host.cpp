/*
 * Adapts CTransitionWnd to the interface that page switching drives, passing mask, library and
 * pictures on to the window and its engine. The widget is a child of the main window, which may
 * destroy it first, so both are held as QPointers and calls after that do nothing.
 */
#include "player/app/transition_window_host.h"

#include <QImage>
#include <QPointer>

#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"

namespace kov {
namespace {

class TransitionWindowHost : public ITransitionWindow {
 public:
  TransitionWindowHost(QWidget& mainWindow, CTransitionWnd* window, const CTransitionWnd::PagePainter& paint)
      : m_mainWindow(&mainWindow), m_window(window), m_paint(paint) {}
  ~TransitionWindowHost() override {
    // The main window may already have taken its child with it.
    delete m_window.data();
  }

  bool IsRunning() const override { return m_window && m_window->IsRunning(); }
  void CaptureOldPage() override {
    if (m_window && m_mainWindow) m_window->CaptureOldPage(FromQRect(m_mainWindow->rect()), m_paint);
  }
  void SetMask(TransitionMask mask) override {
    if (!m_window) return;
    CTransitionEngine& engine = m_window->Engine();
    // The pixel vector ends with this call, so the engine must hold its own copy rather than the
    // pointer.
    engine.SetMask(mask.pixels.data(), mask.pixels.size(), mask.width, mask.height);
    engine.SetSubType(mask.subType);
    engine.SetInvert(mask.invert);
  }
  void SetLibrary(const std::string& library, const std::string& programFolder) override {
    if (m_window) m_window->Engine().SetLibrary(library, programFolder);
  }
  void SetNewPage(const QImage& picture) override {
    if (!m_window) return;
    // The window reads pages from a drawing context, so the image is first wrapped in a bitmap; if
    // that fails, the new picture stays as it was.
    const BitmapPtr surface = Bitmap::FromImage(picture);
    if (!surface) return;
    const Dc dc(surface);
    m_window->SetNewPage(dc);
  }
  void Start(int durationMs, int type) override {
    if (m_window) m_window->Start(durationMs, type);
  }

 private:
  QPointer<QWidget> m_mainWindow;
  QPointer<CTransitionWnd> m_window;
  CTransitionWnd::PagePainter m_paint;
};

}  // namespace

std::unique_ptr<ITransitionWindow> TransitionWindowFactory::Create(QWidget& mainWindow, const Rect& client) {
  auto* window = new CTransitionWnd(&mainWindow, m_random, &m_loader);
  // Placed and hidden here; it appears only when Start succeeds.
  window->Create(client);
  return std::make_unique<TransitionWindowHost>(mainWindow, window, m_paint);
}

}  // namespace kov
