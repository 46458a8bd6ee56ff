// A list box object with its real window on an off-screen parent, and the main window as
// a recording fake: which of the object's scripts ran, menus closed, messages shown.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/listbox/list_box_ob.h"
#include "platform/base/rand15.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "script/script.h"

namespace kov::test {

// Each callback appends to a list in call order and nothing resets itself, so a test that cares
// only about later calls clears runs first.
class RecordingListEvents : public IListBoxEvents {
 public:
  void RunObjectScript(CPageObject& object, CScript& script) override {
    // The script is recognised by its address inside the object, not by its content, so two
    // scripts with equal contents still get their own labels.
    std::string which = &script == &object.Script(ListBoxFields::kSelectionScript)     ? "select"
                        : &script == &object.Script(ListBoxFields::kDoubleClickScript) ? "double click"
                        : &script == &object.m_pressScript                             ? "press"
                                                                                       : "other";
    runs.push_back(which);
    // The run is recorded before the hook is called, so it stays in runs even when the hook
    // destroys the list that sent the notification.
    if (onScript) onScript(which);
  }
  void CloseMenusAt(Point point) override { menuCloses.push_back(point); }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  Rand15& Random() override { return random; }

  std::vector<std::string> runs;
  std::vector<Point> menuCloses;
  std::vector<std::string> messages;
  std::function<void(const std::string&)> onScript;
  // The fixed seed makes every shuffle repeatable, and a test can copy the generator to predict
  // the next draws.
  Rand15 random{7};
};

// A drag that enters `target` and drops `mime` on it, as the window system delivers one.
inline void DropOn(QWidget* target, const QMimeData& mime) {
  const QPointF at(10, 10);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &drop);
}

class ListBoxFixture : public testing::Test {
 protected:
  void SetUp() override {
    parent.resize(400, 300);
    parent.show();
    object.m_kind = ObjectKind::LISTBOX;
    object.m_name = "List";
    object.m_rect = {10, 10, 310, 210};
  }
  void TearDown() override {
    // The list was built with both object and events. Members die in reverse order, events first,
    // so the list has to go before any of them.
    object.m_listWindow.reset();
    // No event loop runs between tests, so widgets handed to deleteLater would linger without this
    // explicit delivery.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The options are set before Create runs. The object owns the list, so a second Make destroys
  // the previous one and the earlier reference dangles.
  CListBoxOb& Make(ListBoxOptions options = {}, ListBoxStyle style = {}) {
    auto made = std::make_unique<CListBoxOb>(object, events);
    made->Options() = options;
    CListBoxOb* raw = made.get();
    object.m_listWindow = std::move(made);
    raw->Create(object.m_rect, &parent, style, false, LOGFONT{});
    raw->HostWindow()->show();
    return *raw;
  }
  // Needs a Make before it: with no list window the cast gives null and the dereference is
  // undefined.
  CListBoxOb& List() { return *dynamic_cast<CListBoxOb*>(object.m_listWindow.get()); }

  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    const int rows = static_cast<int>(List().Items().Count());
    for (int r = 0; r < rows; ++r) out.push_back(List().RowText(r, column));
    return out;
  }
  // What the view's model shows in a cell, as UTF-8.
  std::string Shown(int row, int column) {
    QAbstractItemModel* model = List().View()->model();
    return model->data(model->index(row, column)).toString().toStdString();
  }

  QWidget parent;
  CPageObject object;
  RecordingListEvents events;
};

}  // namespace kov::test
