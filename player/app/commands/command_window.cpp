#include "player/app/commands/command_window.h"

#include <QScreen>
#include <QWindow>

namespace kov {

Rect CommandWindow::WindowRect() const {
  if (!m_window) return {};
  const QRect r = m_window->frameGeometry();
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

Rect CommandWindow::ClientRect() const {
  if (!m_window) return {};
  return {0, 0, m_window->width(), m_window->height()};
}

void CommandWindow::SetWindowSize(int width, int height) {
  if (!m_window) return;
  // Qt sizes the client area; the frame is what the outer size holds beyond it.
  const QRect frame = m_window->frameGeometry();
  const int frameWidth = frame.width() - m_window->width(), frameHeight = frame.height() - m_window->height();
  const QSize client(std::max(1, width - frameWidth), std::max(1, height - frameHeight));
  // A window without a sizing frame is held at its size against the user's mouse only: a
  // script still sizes it.
  if (m_window->minimumSize() == m_window->maximumSize()) {
    m_window->setFixedSize(client);
  } else {
    m_window->resize(client);
  }
}

void CommandWindow::MoveWindow(int x, int y) {
  if (m_window) m_window->move(x, y);
}

void CommandWindow::CenterWindow() {
  if (!m_window) return;
  QRect area;
  if (QWidget* parent = m_window->parentWidget()) {
    area = parent->frameGeometry();
  } else if (QScreen* screen = m_window->screen()) {
    area = screen->geometry();
  }
  if (area.isEmpty()) return;
  const QRect frame = m_window->frameGeometry();
  m_window->move(area.x() + (area.width() - frame.width()) / 2,
                 area.y() + (area.height() - frame.height()) / 2);
}

void CommandWindow::DiscardPendingPlacement() {
  if (m_discardPlacement) m_discardPlacement();
}

void CommandWindow::SetTopmost(bool topmost) {
  if (!m_window) return;
  if (QWindow* handle = m_window->windowHandle()) {
    handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
  }
}

}  // namespace kov
