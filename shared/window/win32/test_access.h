#pragma once
// For tests only: the platform's handles behind the window layer's records, so a test can send
// the messages and read back exactly what the platform holds. Programs never include this.

#include <windows.h>

#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace win::test {

::HWND HandleOf(const Window* window);
::HWND HandleOf(const Control* control);
// Null until the window has a menu.
HMENU MenuBarOf(const Window* window);
// The item's WM_COMMAND identifier, its position in its menu and the menu holding it.
UINT CommandOf(const MenuItem* item);
HMENU MenuOf(const MenuItem* item);
// The table the message loop translates the window's menu shortcuts with; null without one.
HACCEL AcceleratorsOf(const Window* window);
// The DPI every twips conversion of the App uses.
int DpiOf(const App& app);

}  // namespace win::test
