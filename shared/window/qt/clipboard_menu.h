#pragma once
// The toolkit's own text boxes (one line, or wrapping lines) with their context menu's Cut, Copy
// and Paste running the owner's clipboard commands; an empty command keeps the built-in item.

#include <QObject>
#include <QWidget>

#include "window/controls.h"

namespace win::qt {

class ClipboardMenu final : public QObject {
 public:
  // Watches the box (a QLineEdit or QPlainTextEdit) and is deleted with it.
  explicit ClipboardMenu(QWidget* box);

  void SetCommands(ClipboardCommands commands) { commands_ = std::move(commands); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* box_;
  ClipboardCommands commands_;
};

}  // namespace win::qt
