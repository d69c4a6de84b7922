#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "version/get_version_ex.h"

namespace Module2 {

static_assert(sizeof(::OSVERSIONINFOA) == sizeof(OSVERSIONINFOA));
static_assert(offsetof(::OSVERSIONINFOA, szCSDVersion) == offsetof(OSVERSIONINFOA, szCSDVersion));

int GetVersionExA(OSVERSIONINFOA* record) {
  if (record == nullptr || record->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return 0;
  // Asked through the platform's own record and copied field by field: its DWORDs and ours are
  // different types, and the record must not be reached through a pointer of the other type.
  ::OSVERSIONINFOA platform{};
  platform.dwOSVersionInfoSize = sizeof platform;
  if (!::GetVersionExA(&platform)) return 0;
  record->dwMajorVersion = platform.dwMajorVersion;
  record->dwMinorVersion = platform.dwMinorVersion;
  record->dwBuildNumber = platform.dwBuildNumber;
  record->dwPlatformId = platform.dwPlatformId;
  std::copy(std::begin(platform.szCSDVersion), std::end(platform.szCSDVersion),
            std::begin(record->szCSDVersion));
  return 1;
}

}  // namespace Module2
