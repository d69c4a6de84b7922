#pragma once
// The text a window or control holds, as the platform gives it back.

#include <windows.h>

#include <string>

#include "wide_text.h"

namespace win::win32 {

// The whole text, read through WM_GETTEXT.
std::u16string WindowText(HWND hwnd);

}  // namespace win::win32
