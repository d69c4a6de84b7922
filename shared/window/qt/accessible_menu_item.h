#pragma once
// The screen reader's view of a menu item: its name, and the keys that reach it in the form
// the desktop's accessibility toolkit gives them ("mnemonic;menu keys;shortcut").

#include <QAccessibleInterface>
#include <QString>

class QAction;

namespace win::qt {

// "N;Alt+F:N;Ctrl+N" for "&New" under "&File" with Ctrl+N; ";;" parts stay empty where a key
// is missing.
QString MenuItemKeyBinding(const QAction* item);

// Null for anything but an item (not a submenu's title) of a drop-down menu.
QAccessibleInterface* AccessibleMenuItem(QObject* object);

}  // namespace win::qt
