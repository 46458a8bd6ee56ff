/*
 * Swallows right clicks and context menu events for a set of widgets through one filter on the
 * application. Installing and removing change the set, and the filter lives from the first entry
 * to the removal of the last.
 */
#include "media/flash/right_click_hook.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace kov {

namespace {

class RightClickFilter : public QObject {
 public:
  // Weak pointers, so a control deleted without being removed leaves an empty entry that matches
  // nothing.
  std::vector<QPointer<QWidget>> controls;

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool rightPress = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
                            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    // The context menu event is stopped as well, since it can also come from the keyboard.
    if (!rightPress && type != QEvent::ContextMenu) return false;
    // The web view takes its input in a child widget of its own.
    for (QObject* o = watched; o != nullptr; o = o->parent()) {
      for (const QPointer<QWidget>& c : controls) {
        if (c && c.data() == o) return true;
      }
    }
    return false;
  }
};

std::unique_ptr<RightClickFilter>& Filter() {
  static std::unique_ptr<RightClickFilter> filter;
  return filter;
}

void Prune(RightClickFilter& f) {
  std::erase_if(f.controls, [](const QPointer<QWidget>& c) { return c.isNull(); });
}

}  // namespace

bool InstallRightClickHook(QWidget* control) {
  // Null adds nothing and only reports whether the filter exists.
  if (control == nullptr) return IsRightClickHookInstalled();
  auto& filter = Filter();
  if (!filter) {
    filter = std::make_unique<RightClickFilter>();
    qApp->installEventFilter(filter.get());
  }
  Prune(*filter);
  if (std::find(filter->controls.begin(), filter->controls.end(), control) == filter->controls.end())
    filter->controls.emplace_back(control);
  return true;
}

void RemoveRightClickHook(QWidget* control) {
  auto& filter = Filter();
  if (!filter) return;
  // Dead entries go too, so a null argument serves as a cleanup and may end the filter.
  std::erase_if(filter->controls,
                [control](const QPointer<QWidget>& c) { return c.isNull() || c == control; });
  if (filter->controls.empty()) {
    qApp->removeEventFilter(filter.get());
    filter.reset();
  }
}

bool IsRightClickHookInstalled() {
  return Filter() != nullptr;
}

}  // namespace kov
