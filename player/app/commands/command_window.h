// The main window's frame as SysCommand moves and sizes it, over a top-level widget.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "player/app/commands/command_services.h"

namespace kov {

class CommandWindow : public ICommandWindow {
 public:
  // `discardPlacement` drops the window placement the window posted to itself.
  CommandWindow(QWidget* window, std::function<void()> discardPlacement)
      : m_window(window), m_discardPlacement(std::move(discardPlacement)) {}

  Rect WindowRect() const override;
  Rect ClientRect() const override;
  void SetWindowSize(int width, int height) override;
  void MoveWindow(int x, int y) override;
  void CenterWindow() override;
  void DiscardPendingPlacement() override;
  // Through the window handle, so the window is neither hidden, moved nor activated.
  void SetTopmost(bool topmost) override;

 private:
  QPointer<QWidget> m_window;
  std::function<void()> m_discardPlacement;
};

}  // namespace kov
