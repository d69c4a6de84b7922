/*
 * Fills the version record on Linux from the kernel release numbers and the system's pretty name,
 * converted into the ANSI code page.
 */
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "version/ansi_code_page.h"
#include "version/get_version_ex.h"

namespace Module2 {

void StoreCsdVersion(OSVERSIONINFOA& record, std::string_view utf8Text) {
  // One byte is kept back, and the fill runs before the copy, so the name always ends in NUL; the
  // conversion stops at whole characters.
  const std::string ansi = Utf8ToAnsi(utf8Text, sizeof record.szCSDVersion - 1);
  std::fill(std::begin(record.szCSDVersion), std::end(record.szCSDVersion), '\0');
  std::memcpy(record.szCSDVersion, ansi.data(), ansi.size());
}

int GetVersionExA(OSVERSIONINFOA* record) {
  if (record == nullptr || record->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return 0;

  KernelVersion kernel;
  utsname system{};
  // When uname fails, the default-constructed KernelVersion's numbers are stored instead.
  if (uname(&system) == 0) kernel = ParseKernelRelease(system.release);

  record->dwMajorVersion = kernel.Major;
  record->dwMinorVersion = kernel.Minor;
  record->dwBuildNumber = kernel.Build;
  record->dwPlatformId = kLinuxPlatformId;
  StoreCsdVersion(*record, ReadOsPrettyName());
  return 1;
}

}  // namespace Module2
