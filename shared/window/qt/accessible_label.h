#pragma once
// The screen reader's view of a label: static text, a button when it has a click, a status bar
// when it shows messages.

#include <QAccessibleInterface>

namespace win::qt {

// Null for anything but a label of the window layer.
QAccessibleInterface* AccessibleLabel(QObject* object);

}  // namespace win::qt
