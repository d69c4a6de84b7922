/*
 * Makes a text box's built-in context menu run the owner's Cut, Copy and Paste commands. The
 * constructor installs this object as an event filter. On each context-menu request the filter
 * builds the toolkit's own menu and rewires the items whose command is set. It then shows the menu
 * itself.
 */
#include "clipboard_menu.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <utility>

namespace win::qt {

namespace {

QMenu* StandardMenu(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->createStandardContextMenu();
  if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) return lines->createStandardContextMenu();
  return nullptr;
}

}  // namespace

ClipboardMenu::ClipboardMenu(QWidget* box) : QObject(box), box_(box) {
  // A multi-line box's menu is asked for by its viewport, where the clicks land.
  auto* lines = qobject_cast<QPlainTextEdit*>(box);
  (lines ? lines->viewport() : box)->installEventFilter(this);
}

bool ClipboardMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ContextMenu) return QObject::eventFilter(watched, event);
  std::unique_ptr<QMenu> menu(StandardMenu(box_));
  // Other widget kinds have no standard menu, so the event goes on to the widget.
  if (!menu) return false;
  struct Item {
    const char* name;     // the multi-line box names its items after their icons
    const char* caption;  // the one-line box's are known by their caption only
    const std::function<void()>* command;
  };
  const Item items[] = {{"edit-cut", "Cu&t", &commands_.cut},
                        {"edit-copy", "&Copy", &commands_.copy},
                        {"edit-paste", "&Paste", &commands_.paste}};
  for (const Item& item : items) {
    if (!*item.command) continue;
    const QString caption = QCoreApplication::translate("QLineEdit", item.caption);
    for (QAction* action : menu->actions()) {
      const bool named = action->objectName() == QLatin1String(item.name);
      // An item matches by object name, or by its translated caption with any tab-separated
      // shortcut text cut off, so "Cu&t\tCtrl+X" matches "Cu&t".
      if (!named && action->text().section(u'\t', 0, 0) != caption) continue;
      // Drops the built-in slot, so the item runs only the owner's copied command.
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      QObject::connect(action, &QAction::triggered, this, [run = *item.command] { run(); });
      break;
    }
  }
  // Returning true keeps the box from showing its own menu as well.
  menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
  return true;
}

}  // namespace win::qt
