#include "icons.h"

#include "app_state.h"

namespace win::win32 {

HICON LoadIconResource(const App& app, const std::string& name, int size) {
  const std::string& resource = name.empty() ? app.info.internalName : name;
  // Resource names are ASCII; the platform compares them without regard to case.
  const std::wstring wide(resource.begin(), resource.end());
  if (!wide.empty()) {
    if (HANDLE icon = ::LoadImageW(app.instance, wide.c_str(), IMAGE_ICON, size, size, 0)) {
      return static_cast<HICON>(icon);
    }
  }
  // A copy, so that every icon the layer holds is destroyed the same way.
  return ::CopyIcon(::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
}

}  // namespace win::win32
