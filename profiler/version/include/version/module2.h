#pragma once
// Module2: what Windows version the program runs on. Every operation asks the version service
// afresh (through the installed VersionSource, see version_source.h) and keeps nothing between
// calls, so a window that shows all eight results makes eight queries.

#include <cstdint>
#include <string>

#include "version/os_version_info.h"

namespace Module2 {

// Filled by GetVersionDetails. The caller starts from an empty record; fields the query cannot
// speak for keep whatever the caller put there.
struct VersionDetails {
  std::int32_t PlatformId = 0;
  std::u16string VersionName;    // e.g. "Windows XP"
  std::u16string VersionNumber;  // major "." minor, signed decimal
  std::u16string ServicePack;    // service-pack text up to its first NUL
  std::u16string BuildNumber;    // decimal, low 16 bits of the build number
  friend bool operator==(const VersionDetails&, const VersionDetails&) = default;
};

// Zeroes `record`, declares its size and asks the version service. Succeeds only when the
// service returns exactly 1; `record` holds whatever the service wrote either way.
bool QueryOsVersion(OSVERSIONINFOA& record);

// False when the query fails.
bool IsWin95();
bool IsWin98();
bool IsWinME();
bool IsWinNT4();
bool IsWin2000();
bool IsWinXP();

// Short version code ("95", "NT 4", "WinXP", ...); empty when the query fails or the version is
// not one it names.
std::u16string GetWinVer();

// Leaves `details` exactly as it was when the query fails.
void GetVersionDetails(VersionDetails& details);

}  // namespace Module2
