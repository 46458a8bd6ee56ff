// The panorama views the page run time makes: each is a CPanoramaView on the main window,
// handed to the document behind IPanoramaView. When the document lets go of one, the
// widget is released and freed later with deleteLater(), since the release may come from
// a hot-spot script running inside the view's own press handler.
#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "media/panorama/panorama_view.h"
#include "platform/base/codepage.h"
#include "player/document/page_runtime.h"

namespace kov {

class IDialogService;

// The document's hold on one view.
class CPanoramaViewHandle : public IPanoramaView {
 public:
  CPanoramaViewHandle(QWidget* parent, IDialogService& dialogs, RunObjectScriptFn runObjectScript,
                      const CodePage& codePage);
  ~CPanoramaViewHandle() override;
  CPanoramaViewHandle(const CPanoramaViewHandle&) = delete;
  CPanoramaViewHandle& operator=(const CPanoramaViewHandle&) = delete;

  void SetHotSpot(std::string_view name, int bandStart, int bandWidth) override;
  bool Create(const Rect& rect) override;
  void LoadImage(std::string_view path, int fieldOfView, int amplitude, int unused) override;
  void Show(bool show) override;

  // The widget, while it exists.
  CPanoramaView* View() const { return m_view.data(); }

 private:
  QPointer<QWidget> m_parent;
  QPointer<CPanoramaView> m_view;
};

class CPanoramaViewFactory : public IPanoramaViewFactory {
 public:
  // Views are made on `mainWindow`; their messages go to `dialogs`, their hot-spot clicks
  // to `runObjectScript`. The dialog service must outlive every view.
  CPanoramaViewFactory(QWidget* mainWindow, IDialogService& dialogs, RunObjectScriptFn runObjectScript,
                       CodePage codePage = SystemCodePage());
  std::unique_ptr<IPanoramaView> MakePanoramaView() override;

 private:
  QPointer<QWidget> m_mainWindow;
  IDialogService& m_dialogs;
  RunObjectScriptFn m_runObjectScript;
  CodePage m_codePage;
};

}  // namespace kov
