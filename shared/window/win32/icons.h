#pragma once
// Icons linked into the program as resources, looked up by name.

#include <windows.h>

#include <string>

namespace win {
struct App;
}  // namespace win

namespace win::win32 {

// The icon resource with this name at size x size pixels; an empty name gives the program's
// own icon, the resource named after the App's internal name. A name the program lacks gives
// the platform's default application icon. The caller destroys it with DestroyIcon.
HICON LoadIconResource(const App& app, const std::string& name, int size);

}  // namespace win::win32
