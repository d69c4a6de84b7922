/*
 * Shows the platform's About dialog over the owner's native window, passing an empty name when
 * none is given.
 */
#include "window/about_box.h"

#include <windows.h>

#include <shellapi.h>

#include "native_handles.h"

namespace win {

int ShellAboutA(Window* owner, const char* app, const char* otherStuff, const void* icon) {
  return ::ShellAboutA(win32::NativeHandle(owner), app ? app : "", otherStuff,
                       static_cast<HICON>(const_cast<void*>(icon)));
}

}  // namespace win
