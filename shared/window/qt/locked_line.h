#pragma once
// Locked one-line text boxes: the text can be read, selected and copied, by the user and by a
// screen reader, and changed only by the program.

#include <QAccessibleInterface>
#include <QLineEdit>

namespace win::qt {

class LockedLineEdit final : public QLineEdit {
 public:
  explicit LockedLineEdit(QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// The screen reader's view of a locked box; null for any other object.
QAccessibleInterface* AccessibleLockedLine(QObject* object);

}  // namespace win::qt
