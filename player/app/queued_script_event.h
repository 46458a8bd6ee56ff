// WM_RUN_QUEUED_SCRIPT as an event posted to the main window: a producer enqueues a text
// in the main window's CDeferredScriptQueue and posts one event; handling the event runs
// the oldest text. One event runs one text; an event that finds the queue empty does
// nothing.
#pragma once
#include <QEvent>

class QObject;

namespace kov {

class CDeferredScriptQueue;

QEvent::Type RunQueuedScriptEventType();
void PostRunQueuedScript(QObject* mainWindow);
// Runs the oldest text when `event` is the queued-script event; false for other events.
// `result` (when given) receives the run's result, 1 for an empty queue.
bool HandleRunQueuedScript(const QEvent& event, CDeferredScriptQueue& queue, int* result = nullptr);

}  // namespace kov
