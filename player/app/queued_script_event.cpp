/*
 * Defers a queued script to the main window's event loop, so the text runs when the posted event
 * is handled, not inside the producer's call.
 */
#include "player/app/queued_script_event.h"

#include <QCoreApplication>

#include "script/deferred_script_queue.h"

namespace kov {

QEvent::Type RunQueuedScriptEventType() {
  // Registered once, so poster and handler compare the same number.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostRunQueuedScript(QObject* mainWindow) {
  if (mainWindow) QCoreApplication::postEvent(mainWindow, new QEvent(RunQueuedScriptEventType()));
}

bool HandleRunQueuedScript(const QEvent& event, CDeferredScriptQueue& queue, int* result) {
  if (event.type() != RunQueuedScriptEventType()) return false;
  const int r = queue.RunNext();
  if (result) *result = r;
  return true;
}

}  // namespace kov
