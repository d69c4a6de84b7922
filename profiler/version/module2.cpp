#include "version/module2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "version/ansi_code_page.h"
#include "version/version_source.h"

namespace Module2 {
namespace {

// The numeric fields are compared as signed 32-bit values: a major version of 0xFFFFFFFF is -1,
// never a large positive number.
// The platform identifiers as the signed values the fields are compared as.
constexpr std::int32_t kWin32s = static_cast<std::int32_t>(kPlatformWin32s);
constexpr std::int32_t kWin32Windows = static_cast<std::int32_t>(kPlatformWin32Windows);
constexpr std::int32_t kWin32Nt = static_cast<std::int32_t>(kPlatformWin32Nt);

struct SignedVersion {
  std::int32_t Platform;
  std::int32_t Major;
  std::int32_t Minor;
};

std::optional<OSVERSIONINFOA> QueryRecord() {
  OSVERSIONINFOA record;
  if (!QueryOsVersion(record)) return std::nullopt;
  return record;
}

std::optional<SignedVersion> QuerySignedVersion() {
  const std::optional<OSVERSIONINFOA> record = QueryRecord();
  if (!record) return std::nullopt;
  return SignedVersion{static_cast<std::int32_t>(record->dwPlatformId),
                       static_cast<std::int32_t>(record->dwMajorVersion),
                       static_cast<std::int32_t>(record->dwMinorVersion)};
}

std::u16string DecimalText(std::int64_t value) {
  const std::string ascii = std::to_string(value);
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

bool QueryOsVersion(OSVERSIONINFOA& record) {
  record = OSVERSIONINFOA{};
  record.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  // Some callers of this service treat any non-zero result as success; only 1 counts here.
  return CallVersionSource(&record) == 1;
}

bool IsWin95() {
  const auto v = QuerySignedVersion();
  return v && v->Platform == kWin32Windows && v->Major == 4 && v->Minor == 0;
}

bool IsWin98() {
  const auto v = QuerySignedVersion();
  // The platform test covers both alternatives: an NT record of version 4.1 is NT 4, not 98.
  return v && v->Platform == kWin32Windows && (v->Major > 4 || (v->Major == 4 && v->Minor > 0));
}

bool IsWinME() {
  const auto v = QuerySignedVersion();
  return v && v->Platform == kWin32Windows && v->Major == 4 && v->Minor == 90;
}

bool IsWinNT4() {
  const auto v = QuerySignedVersion();
  return v && v->Platform == kWin32Nt && v->Major == 4;
}

bool IsWin2000() {
  const auto v = QuerySignedVersion();
  return v && v->Platform == kWin32Nt && v->Major == 5 && v->Minor == 0;
}

bool IsWinXP() {
  const auto v = QuerySignedVersion();
  return v && v->Platform == kWin32Nt && v->Major == 5 && v->Minor == 1;
}

std::u16string GetWinVer() {
  const auto v = QuerySignedVersion();
  if (!v) return {};
  switch (v->Platform) {
    case kWin32s:
      return u"32s";
    case kWin32Windows:  // the 95/98/ME family is told apart by the minor version alone
      if (v->Minor == 0) return u"95";
      if (v->Minor == 90) return u"ME";
      return u"98";
    case kWin32Nt:
      if (v->Major == 3) {
        switch (v->Minor) {
          case 0:
            return u"NT3";
          case 1:
            return u"NT3.1";
          case 5:
            return u"NT3.5";
          case 51:
            return u"NT3.51";
          default:
            return {};
        }
      }
      if (v->Major == 4) return u"NT 4";
      if (v->Major == 5) {
        if (v->Minor == 0) return u"Win2000";
        if (v->Minor == 1) return u"WinXP";
      }
      return {};
    default:
      return {};
  }
}

void GetVersionDetails(VersionDetails& details) {
  const std::optional<OSVERSIONINFOA> record = QueryRecord();
  if (!record) return;
  const auto platform = static_cast<std::int32_t>(record->dwPlatformId);
  const auto major = static_cast<std::int32_t>(record->dwMajorVersion);
  const auto minor = static_cast<std::int32_t>(record->dwMinorVersion);

  details.PlatformId = platform;

  if (platform == kWin32s) {
    details.VersionName = u"Win32s";
  } else if (platform == kWin32Nt) {
    details.VersionName = u"Windows NT";
    if (major == 5 && minor == 0) details.VersionName = u"Windows 2000";
    if (major == 5 && minor == 1) details.VersionName = u"Windows XP";
  } else if (platform == kWin32Windows) {
    if (minor == 0) {
      details.VersionName = u"Windows 95";
    } else if (minor == 90) {
      details.VersionName = u"Windows ME";
    } else {
      details.VersionName = u"Windows 98";
    }
  }
  // Any other platform: the name is not ours to give, so the caller's stays.

  details.VersionNumber = DecimalText(major) + u"." + DecimalText(minor);

  // The 95/98/ME family keeps the version in the high 16 bits of the build number.
  details.BuildNumber = DecimalText(record->dwBuildNumber & 0xFFFFu);

  // All 128 bytes are converted, not just the text before the NUL: the NUL is looked for in the
  // converted characters. A field with no NUL at all says nothing usable, so the caller's stays.
  const std::u16string csdVersion =
      AnsiToUtf16(std::string_view(record->szCSDVersion, sizeof record->szCSDVersion));
  if (const auto nul = csdVersion.find(u'\0'); nul != std::u16string::npos) {
    details.ServicePack = csdVersion.substr(0, nul);
  }
}

}  // namespace Module2
