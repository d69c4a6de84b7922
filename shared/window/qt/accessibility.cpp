#include "accessibility.h"

#include <QAccessible>

#include "accessible_label.h"
#include "accessible_menu_item.h"
#include "balloon_tip.h"
#include "line.h"
#include "locked_line.h"

namespace win::qt {

namespace {

QAccessibleInterface* ControlInterface(const QString&, QObject* object) {
  for (auto* make :
       {AccessibleLockedLine, AccessibleLabel, AccessibleMenuItem, AccessibleBalloon}) {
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
