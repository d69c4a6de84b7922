/*
 * Builds a window's menu bar, its drop-down menus and their items, and keeps the window's
 * accelerator table in step with the items' shortcuts. Each item gets the next command identifier
 * from kFirstMenuCommand up. The table maps the item's shortcut to that identifier, and
 * RunMenuCommand maps the identifier back to the item's handler.
 */
#include <windows.h>

#include <vector>

#include "menu_commands.h"
#include "window_state.h"
#include "window_text.h"

namespace win {

namespace win32 {

namespace {

// Letter keys map to their upper-case character, which is also their virtual-key code: Key::C lies
// two past Key::A and gives 'C'. F1 to F12 count up from VK_F1. Any other key gives 0, which
// ToAccelerator reads as no accelerator.
WORD VirtualKey(Key key) {
  if (key >= Key::A && key <= Key::Z) {
    return static_cast<WORD>('A' + (static_cast<int>(key) - static_cast<int>(Key::A)));
  }
  if (key >= Key::F1 && key <= Key::F12) {
    return static_cast<WORD>(VK_F1 + (static_cast<int>(key) - static_cast<int>(Key::F1)));
  }
  return 0;
}

// Every key outside A to Z is named as a function key by its distance from F1, so Key::F5 gives
// "F5". ShortcutText, its caller, returns before this for Key::None.
std::wstring KeyName(Key key) {
  if (key >= Key::A && key <= Key::Z) {
    return std::wstring(
        1, static_cast<wchar_t>(L'A' + (static_cast<int>(key) - static_cast<int>(Key::A))));
  }
  return L"F" + std::to_wstring(static_cast<int>(key) - static_cast<int>(Key::F1) + 1);
}

// An accelerator table cannot be changed once it is created. Each call therefore builds a new
// table from every item with a usable shortcut and frees the old one. With no such item the window
// keeps a null table, which TranslateCommandKeys skips.
void RebuildAccelerators(Window& window) {
  std::vector<ACCEL> table;
  for (const auto& item : window.menuItems) {
    ACCEL accelerator{};
    if (ToAccelerator(item->shortcut, static_cast<WORD>(item->id), accelerator)) {
      table.push_back(accelerator);
    }
  }
  if (window.accelerators) ::DestroyAcceleratorTable(window.accelerators);
  window.accelerators =
      table.empty() ? nullptr
                    : ::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

}  // namespace

std::wstring ShortcutText(const Shortcut& shortcut) {
  if (shortcut.key == Key::None) return {};
  std::wstring text;
  if (Has(shortcut.modifiers, Modifiers::Ctrl)) text += L"Ctrl+";
  if (Has(shortcut.modifiers, Modifiers::Alt)) text += L"Alt+";
  if (Has(shortcut.modifiers, Modifiers::Shift)) text += L"Shift+";
  return text + KeyName(shortcut.key);
}

// FVIRTKEY makes the platform read key as a virtual-key code rather than as a character.
bool ToAccelerator(const Shortcut& shortcut, WORD command, ACCEL& accelerator) {
  const WORD key = VirtualKey(shortcut.key);
  if (key == 0) return false;
  BYTE flags = FVIRTKEY;
  if (Has(shortcut.modifiers, Modifiers::Ctrl)) flags |= FCONTROL;
  if (Has(shortcut.modifiers, Modifiers::Alt)) flags |= FALT;
  if (Has(shortcut.modifiers, Modifiers::Shift)) flags |= FSHIFT;
  accelerator = ACCEL{flags, key, command};
  return true;
}

void RunMenuCommand(Window& window, UINT id) {
  for (const auto& item : window.menuItems) {
    if (item->id != id) continue;
    auto handler = item->onClick;  // a copy: the handler may close the window
    if (handler) handler();
    return;
  }
}

}  // namespace win32

Menu* AddMenu(Window* window, std::u16string_view caption) {
  if (!window->menuBar) {
    window->menuBar = ::CreateMenu();
    ::SetMenu(window->hwnd, window->menuBar);
  }
  auto menu = std::make_unique<Menu>();
  menu->window = window;
  menu->menu = ::CreatePopupMenu();
  // Menus use the same "&" marker for their access keys.
  ::AppendMenuW(window->menuBar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu->menu),
                win32::ToWide(caption).c_str());
  ::DrawMenuBar(window->hwnd);
  Menu* raw = menu.get();
  window->menus.push_back(std::move(menu));
  // The bar takes its height from the window: the client area keeps its size below it.
  win32::FitFrameToClient(window);
  return raw;
}

MenuItem* AddMenuItem(Menu* menu, const MenuItemOptions& options) {
  Window* window = menu->window;
  auto item = std::make_unique<MenuItem>();
  item->menu = menu;
  item->id = win32::kFirstMenuCommand + window->nextCommandId++;
  item->caption = options.caption;
  item->shortcut = options.shortcut;
  std::wstring text = win32::ToWide(options.caption);
  // The platform lines up whatever follows a tab in a menu item at the right, so "Open\tCtrl+O"
  // shows the shortcut in its own column.
  if (options.shortcut.key != Key::None) text += L"\t" + win32::ShortcutText(options.shortcut);
  ::AppendMenuW(menu->menu, MF_STRING, item->id, text.c_str());
  MenuItem* raw = item.get();
  window->menuItems.push_back(std::move(item));
  win32::RebuildAccelerators(*window);
  return raw;
}

void OnClick(MenuItem* item, std::function<void()> handler) { item->onClick = std::move(handler); }

}  // namespace win
