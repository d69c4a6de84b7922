#pragma once
// The platform's version record, in its ANSI form, laid out byte for byte as the platform
// fills it, and the platform identifiers the queries tell apart. The identifiers carry names of
// our own: the platform's headers define its names as macros, and both must compile together.

#include <cstdint>

namespace Module2 {

struct OSVERSIONINFOA {
  std::uint32_t dwOSVersionInfoSize;
  std::uint32_t dwMajorVersion;
  std::uint32_t dwMinorVersion;
  std::uint32_t dwBuildNumber;
  std::uint32_t dwPlatformId;
  char
      szCSDVersion[128];  // ANSI code page, NUL-terminated; the bytes after the NUL are unspecified
};

// The platform rejects a record whose declared size it does not know, so the size is part of the
// contract, not a detail of this compiler.
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA must be 148 bytes");

inline constexpr std::uint32_t kPlatformWin32s = 0;
inline constexpr std::uint32_t kPlatformWin32Windows = 1;  // the 95/98/ME family
inline constexpr std::uint32_t kPlatformWin32Nt = 2;

}  // namespace Module2
