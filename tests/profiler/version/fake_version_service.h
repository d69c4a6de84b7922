#pragma once
// A version service for tests: answers with a set record and return value, counts the calls and
// notes whether a caller ever handed it a record that was not freshly prepared.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "version/os_version_info.h"
#include "version/version_source.h"

namespace Module2::testing {

// The record as the platform would fill it; `csdBytes` beyond 128 bytes is an error of the test,
// fewer are followed by NULs.
inline OSVERSIONINFOA MakeVersionRecord(std::int32_t platform, std::int32_t major,
                                        std::int32_t minor, std::uint32_t build,
                                        std::string_view csdBytes) {
  OSVERSIONINFOA record{};
  record.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  record.dwPlatformId = static_cast<std::uint32_t>(platform);
  record.dwMajorVersion = static_cast<std::uint32_t>(major);
  record.dwMinorVersion = static_cast<std::uint32_t>(minor);
  record.dwBuildNumber = build;
  std::copy_n(csdBytes.begin(), std::min(csdBytes.size(), sizeof record.szCSDVersion),
              record.szCSDVersion);
  return record;
}

struct FakeVersionService {
  OSVERSIONINFOA record{};
  int result = 1;
  int calls = 0;
  bool sawUnpreparedRecord = false;

  int operator()(OSVERSIONINFOA* given) {
    ++calls;
    OSVERSIONINFOA prepared{};
    prepared.dwOSVersionInfoSize = 148;
    if (std::memcmp(given, &prepared, sizeof prepared) != 0) sawUnpreparedRecord = true;
    // Written even when the answer is a failure: the caller must not believe it.
    *given = record;
    return result;
  }

  // Installs this service (by reference, so the counts stay visible) for the returned scope.
  [[nodiscard]] ScopedVersionSource Install() {
    return ScopedVersionSource([this](OSVERSIONINFOA* given) { return (*this)(given); });
  }
};

}  // namespace Module2::testing
