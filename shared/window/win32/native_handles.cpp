/*
 * Looks up the platform handle behind a window record and chooses the caption for message boxes.
 * The caption is the owning program's product name when it has one, otherwise the running
 * executable's file name.
 */
#include "native_handles.h"

#include "app_state.h"
#include "window_state.h"

namespace win::win32 {

HWND NativeHandle(const Window* window) {
  // A destroyed window still holds its old handle, so it is checked first and answered with null
  // rather than a stale handle.
  if (!window || window->destroyed) return nullptr;
  return window->hwnd;
}

std::wstring MessageCaption(const Window* owner) {
  if (owner && !owner->app->info.productName.empty()) {
    // Product names are ASCII.
    const std::string& name = owner->app->info.productName;
    return std::wstring(name.begin(), name.end());
  }
  wchar_t path[MAX_PATH] = {};
  // The call returns the number of characters written and zero on failure, so a failed call gives
  // an empty caption. The path is cut after its last separator, either kind: C:\app\tool.exe gives
  // tool.exe.
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring file(path, length);
  const std::size_t slash = file.find_last_of(L"\\/");
  if (slash != std::wstring::npos) file.erase(0, slash + 1);
  return file;
}

}  // namespace win::win32
