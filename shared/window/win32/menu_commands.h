#pragma once
// Menu items as WM_COMMAND identifiers and as the window's accelerator table.

#include <windows.h>

#include <string>

#include "window/shortcut.h"
#include "window_state.h"

namespace win::win32 {

// The first identifier a window gives its menu items; below it lie the ones the platform's
// dialog keys send (IDOK for Enter, IDCANCEL for Escape), which must run no item.
inline constexpr UINT kFirstMenuCommand = 1000;

// Runs the item's handler; an identifier of no item does nothing.
void RunMenuCommand(Window& window, UINT id);

// The shortcut as a menu shows it after a tab: "Ctrl+O", "Ctrl+Shift+S", "F5".
std::wstring ShortcutText(const Shortcut& shortcut);

// The platform's accelerator for the shortcut; false for Key::None.
bool ToAccelerator(const Shortcut& shortcut, WORD command, ACCEL& accelerator);

}  // namespace win::win32
