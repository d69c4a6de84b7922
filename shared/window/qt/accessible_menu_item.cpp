/*
 * Gives screen readers their own view of leaf menu items. AccessibleMenuItem makes a
 * MenuItemAccessible only for an action without a submenu that sits in a QMenu. The interface
 * reports the item's name without its access-key marker, its shortcut, its place on screen, its
 * state and a press action. The press runs queued, after the reader has had its reply.
 * MenuItemKeyBinding joins three parts with semicolons: the access letter, the path from the menu
 * bar, and the shortcut.
 */
#include "accessible_menu_item.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "mnemonic.h"

namespace win::qt {

namespace {

// The access key's character as shown on the key; empty without one.
QString AccessLetter(const QString& caption) {
  // Only the key of the first combination is kept, without modifiers, so the letter appears
  // without Alt.
  const QKeySequence key = MnemonicKey(caption);
  if (key.isEmpty()) return {};
  return QKeySequence(key[0].key()).toString(QKeySequence::PortableText);
}

// The first QMenu among the action's associated objects; null when the action is in no menu.
QMenu* MenuOf(const QAction* item) {
  for (QObject* owner : item->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
  }
  return nullptr;
}

// Qt's own menu item reports Alt with the item's access key when it has no shortcut, which
// does nothing in the window (Alt+C types a "c" there).
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QAction* item, QMenu* menu) : item_(item), menu_(menu) {}

  // Both pointers turn null when their object is deleted, which makes the interface invalid.
  bool isValid() const override { return item_ && menu_; }
  QObject* object() const override { return item_; }
  QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(menu_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!item_) return {};
    switch (t) {
      case QAccessible::Name:
        return StripMnemonic(item_->text());
      case QAccessible::Accelerator:
        return item_->shortcut().toString(QKeySequence::PortableText);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!item_ || !menu_) return {};
    // The geometry is relative to the menu, so it is shifted by the menu's screen origin: an item
    // at (0, 40) in a menu at (300, 200) is reported at (300, 240).
    const QRect local = menu_->actionGeometry(item_);
    return local.translated(menu_->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::Role role() const override {
    return item_ && item_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!item_ || !menu_) return state;
    if (!menu_->isVisible() || !item_->isVisible()) state.invisible = true;
    if (menu_->activeAction() == item_) state.focused = true;
    if (item_->isSeparator() || !item_->isEnabled()) state.disabled = true;
    // Separators are reported disabled and cannot take the focus.
    state.focusable = !item_->isSeparator();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    if (!item_ || item_->isSeparator()) return {};
    return {pressAction()};
  }
  void doAction(const QString& action) override {
    // Disabled items and unknown actions are ignored.
    if (action != pressAction() || !item_ || !item_->isEnabled()) return;
    // After the reply: a command may show a modal dialog, which would keep the screen reader
    // waiting for its answer until the dialog closed.
    QPointer<QAction> item = item_;
    QMetaObject::invokeMethod(
        item_,
        [item] {
          // The action may have been deleted before the queued call runs.
          if (item) item->trigger();
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action != pressAction() || !item_) return {};
    return {MenuItemKeyBinding(item_)};
  }

 private:
  QPointer<QAction> item_;
  QPointer<QMenu> menu_;
};

}  // namespace

// With access letters C for the item and E for its menu on the bar, and shortcut Ctrl+C, the
// result is "C;Alt+E:C;Ctrl+C"; an item without that path gives "C;;Ctrl+C".
QString MenuItemKeyBinding(const QAction* item) {
  const QString letter = AccessLetter(item->text());
  QString path;
  if (const QMenu* menu = MenuOf(item); menu && !letter.isEmpty()) {
    const QString title = AccessLetter(menu->menuAction()->text());
    bool onBar = false;
    for (QObject* owner : menu->menuAction()->associatedObjects()) {
      if (qobject_cast<QMenuBar*>(owner)) onBar = true;
    }
    // The path is only given when the menu sits directly on a menu bar and has its own access
    // letter.
    if (onBar && !title.isEmpty()) path = QStringLiteral("Alt+") + title + u':' + letter;
  }
  const QString shortcut = item->shortcut().toString(QKeySequence::PortableText);
  return letter + u';' + path + u';' + shortcut;
}

QAccessibleInterface* AccessibleMenuItem(QObject* object) {
  auto* item = qobject_cast<QAction*>(object);
  // Actions that open submenus, and actions in no menu, are left to the other factories.
  if (!item || item->menu()) return nullptr;
  QMenu* menu = MenuOf(item);
  if (!menu) return nullptr;
  return new MenuItemAccessible(item, menu);
}

}  // namespace win::qt
