#pragma once
// The platform's handles behind the window layer's records, for the services that take a
// window as the owner of their dialogs. Internal.

#include <windows.h>

#include <string>

namespace win {
struct Window;
}

namespace win::win32 {

// The window's own handle; null for null or a destroyed window (a dialog then has no owner).
HWND NativeHandle(const Window* window);

// The caption of the program's message boxes: the product name of the window's program, or
// the program file's name when there is no window.
std::wstring MessageCaption(const Window* owner);

}  // namespace win::win32
