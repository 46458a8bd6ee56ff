// Keeps right-button presses away from the Flash controls whose object asks for no
// right-click menu: one application event filter for all of them, installed while at
// least one control is in its set.
#pragma once

class QWidget;

namespace kov {

// Adds the control's window to the set, installing the filter when it is the first.
// True while the filter exists.
bool InstallRightClickHook(QWidget* control);
// Takes the control's window out of the set; the filter goes with the last one.
void RemoveRightClickHook(QWidget* control);
bool IsRightClickHookInstalled();

}  // namespace kov
