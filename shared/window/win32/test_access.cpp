/*
 * Exposes the platform objects held inside window, control, menu and app records to tests. Each
 * function reads a single field without checks, so a null record is not accepted.
 */
#include "win32/test_access.h"

#include "win32/app_state.h"
#include "win32/control_state.h"
#include "win32/window_state.h"

namespace win::test {

::HWND HandleOf(const Window* window) { return window->hwnd; }
::HWND HandleOf(const Control* control) { return win32::ControlStateOf(control)->hwnd; }
HMENU MenuBarOf(const Window* window) { return window->menuBar; }
UINT CommandOf(const MenuItem* item) { return item->id; }
// The item's record points to its menu's record, and the menu's handle is read from there.
HMENU MenuOf(const MenuItem* item) { return item->menu->menu; }
HACCEL AcceleratorsOf(const Window* window) { return window->accelerators; }
int DpiOf(const App& app) { return app.dpi; }

}  // namespace win::test
