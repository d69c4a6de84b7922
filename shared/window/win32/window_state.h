#pragma once
// What a Window holds. Internal to the Win32 implementation.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/controls.h"
#include "window/window.h"

namespace win {

namespace win32 {
struct ControlState;
}  // namespace win32

struct Menu {
  Window* window = nullptr;
  HMENU menu = nullptr;  // the drop-down menu, owned by the menu bar
};

struct MenuItem {
  Menu* menu = nullptr;
  UINT id = 0;  // the WM_COMMAND identifier
  std::u16string caption;
  Shortcut shortcut;
  std::function<void()> onClick;
};

struct Window {
  App* app = nullptr;
  WindowOptions options;
  // The top-level window; its controls are its children, placed in its client area.
  ::HWND hwnd = nullptr;
  HBRUSH backBrush = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  HMENU menuBar = nullptr;
  // Built from the menu items' shortcuts; rebuilt when an item is added.
  HACCEL accelerators = nullptr;
  UINT nextCommandId = 0;
  // The control that had the focus when the window was last deactivated, given it back when
  // the window is activated again.
  ::HWND focus = nullptr;
  std::vector<std::unique_ptr<win32::ControlState>> controls;
  std::vector<std::unique_ptr<Menu>> menus;
  std::vector<std::unique_ptr<MenuItem>> menuItems;
  std::vector<std::function<void()>> onDestroyed;
  std::function<bool()> onCloseRequest;
  bool destroyed = false;

  Window();
  ~Window();
};

namespace win32 {

// The record behind one of the App's top-level windows; null for any other handle.
Window* WindowOf(::HWND hwnd);

// Runs the destroy handlers and schedules the window's destruction (a no-op when already
// destroyed). The close box and CloseWindow both end here.
void Destroy(Window* window);

// Destroys the window and its controls at once, running no handlers; for shutting down.
void DeleteWithoutHandlers(Window* window);

// Sizes the frame so that the client area below the menu bar has the options' size.
void FitFrameToClient(Window* window);

}  // namespace win32
}  // namespace win
