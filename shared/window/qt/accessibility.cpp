#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "accessible_label.h"
#include "accessible_menu_item.h"
#include "balloon_tip.h"
#include "line.h"
#include "locked_line.h"
#include "window_state.h"

namespace win::qt {

namespace {

// A program's window is a frame to screen readers, not a nameless panel: they name the window
// the focus is in by it, and give positions within it relative to it.
QAccessibleInterface* AccessibleWindow(QObject* object) {
  auto* window = dynamic_cast<WindowWidget*>(object);
  return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

QAccessibleInterface* ControlInterface(const QString&, QObject* object) {
  for (auto* make : {AccessibleWindow, AccessibleLockedLine, AccessibleLabel, AccessibleMenuItem,
                     AccessibleBalloon, AccessibleStatusNotice}) {
    if (QAccessibleInterface* face = make(object)) return face;
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  InstallLineAccessibility();
  QAccessible::installFactory(ControlInterface);
}

}  // namespace win::qt
