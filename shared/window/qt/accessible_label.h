#pragma once
// The screen reader's view of a label: static text, a button when it has a click, a status bar
// when it shows messages.

#include <QAccessibleInterface>
#include <QLabel>
#include <QString>

namespace win::qt {

// Null for anything but a label of the window layer.
QAccessibleInterface* AccessibleLabel(QObject* object);

// Tells screen readers a status label's new message the way they present a message without
// moving the focus: a notification inside the status bar is shown with it.
void AnnounceStatus(QLabel* label, const QString& message);

// The notification AnnounceStatus shows; null for any other object.
QAccessibleInterface* AccessibleStatusNotice(QObject* object);

}  // namespace win::qt
