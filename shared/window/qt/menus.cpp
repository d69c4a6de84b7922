#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app_state.h"
#include "control_state.h"
#include "window_state.h"

namespace win {

namespace {

// Menu shortcuts come before the focused control's own keys: a text box would otherwise keep
// Ctrl+C, Ctrl+V and Ctrl+X for its built-in clipboard commands and the menu's never ran.
class MenuShortcutsFirst final : public QObject {
 public:
  explicit MenuShortcutsFirst(Window* window) : QObject(window->widget), window_(window) {}

  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !target->isWidgetType()) return false;
    if (static_cast<QWidget*>(target)->window() != window_->widget) return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const auto& item : window_->menuItems) {
      if (item->action->isEnabled() && item->action->shortcut() == pressed) {
        // Left unaccepted, the key goes on to the shortcut.
        event->ignore();
        return true;
      }
    }
    return false;
  }

 private:
  Window* window_;
};

QKeyCombination ToQt(const Shortcut& shortcut) {
  int key = 0;
  if (shortcut.key >= Key::A && shortcut.key <= Key::Z) {
    key = Qt::Key_A + (static_cast<int>(shortcut.key) - static_cast<int>(Key::A));
  } else if (shortcut.key >= Key::F1 && shortcut.key <= Key::F12) {
    key = Qt::Key_F1 + (static_cast<int>(shortcut.key) - static_cast<int>(Key::F1));
  }
  Qt::KeyboardModifiers modifiers;
  if (Has(shortcut.modifiers, Modifiers::Shift)) modifiers |= Qt::ShiftModifier;
  if (Has(shortcut.modifiers, Modifiers::Ctrl)) modifiers |= Qt::ControlModifier;
  if (Has(shortcut.modifiers, Modifiers::Alt)) modifiers |= Qt::AltModifier;
  return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

}  // namespace

Menu* AddMenu(Window* window, std::u16string_view caption) {
  if (!window->menuBar) {
    window->menuBar = new QMenuBar(window->widget);
    window->menuBar->show();
    window->app->application->installEventFilter(new MenuShortcutsFirst(window));
  }
  auto menu = std::make_unique<Menu>();
  menu->window = window;
  // Menus use the same "&" marker for their access keys.
  menu->menu = window->menuBar->addMenu(qt::ToQString(caption));
  Menu* raw = menu.get();
  window->menus.push_back(std::move(menu));
  // The bar takes its height from the window: the client area keeps its size below it.
  window->widget->Arrange();
  return raw;
}

MenuItem* AddMenuItem(Menu* menu, const MenuItemOptions& options) {
  auto item = std::make_unique<MenuItem>();
  QAction* action = menu->menu->addAction(qt::ToQString(options.caption));
  if (options.shortcut.key != Key::None) {
    action->setShortcut(QKeySequence(ToQt(options.shortcut)));
    // Active while the window has the focus, whichever of its controls holds it.
    action->setShortcutContext(Qt::WindowShortcut);
  }
  item->action = action;
  MenuItem* raw = item.get();
  QObject::connect(action, &QAction::triggered, action, [raw] {
    auto handler = raw->onClick;  // a copy: the handler may close the window
    if (handler) handler();
  });
  menu->window->menuItems.push_back(std::move(item));
  return raw;
}

void OnClick(MenuItem* item, std::function<void()> handler) { item->onClick = std::move(handler); }

}  // namespace win
