/*
 * Hands out panorama views behind an interface. Each handle holds its widget and the parent
 * through QPointer, so a call after Qt has deleted the widget does nothing or returns false. The
 * parent owns a created view, while the handle's destructor asks the view to free itself.
 */
#include "media/panorama/panorama_view_factory.h"

namespace kov {

CPanoramaViewHandle::CPanoramaViewHandle(QWidget* parent, IDialogService& dialogs,
                                         RunObjectScriptFn runObjectScript, const CodePage& codePage)
    : m_parent(parent), m_view(new CPanoramaView(dialogs, std::move(runObjectScript), codePage)) {}

CPanoramaViewHandle::~CPanoramaViewHandle() {
  // A view that never found its parent has no one else to free it; Release frees it too.
  if (m_view) m_view->Release();
}

void CPanoramaViewHandle::SetHotSpot(std::string_view name, int bandStart, int bandWidth) {
  if (m_view) m_view->SetHotSpot(name, bandStart, bandWidth);
}

// Both pointers are tested because the main window can be destroyed before this handle.
bool CPanoramaViewHandle::Create(const Rect& rect) {
  return m_view && m_parent && m_view->Create(rect, m_parent);
}

void CPanoramaViewHandle::LoadImage(std::string_view path, int fieldOfView, int amplitude, int unused) {
  if (m_view) m_view->LoadImage(path, fieldOfView, amplitude, unused);
}

void CPanoramaViewHandle::Show(bool show) {
  if (m_view) m_view->setVisible(show);
}

CPanoramaViewFactory::CPanoramaViewFactory(QWidget* mainWindow, IDialogService& dialogs,
                                           RunObjectScriptFn runObjectScript, CodePage codePage)
    : m_mainWindow(mainWindow),
      m_dialogs(dialogs),
      m_runObjectScript(std::move(runObjectScript)),
      m_codePage(std::move(codePage)) {}

// The script function is copied, not moved, so that the factory can make further views.
std::unique_ptr<IPanoramaView> CPanoramaViewFactory::MakePanoramaView() {
  return std::make_unique<CPanoramaViewHandle>(m_mainWindow, m_dialogs, m_runObjectScript, m_codePage);
}

}  // namespace kov
