// The version service on Windows is the platform's: these tests hold our record against the
// platform's own answer. Our public headers come before the platform's here and after them in
// the other Windows tests, so that both orders compile.
#include "adapter/module1.h"
#include "document/document_file.h"
#include "version/ansi_code_page.h"
#include "version/get_version_ex.h"
#include "version/module2.h"
#include "version/os_version_info.h"
#include "version/version_source.h"

// nb30.h uses the types windows.h declares, so windows.h comes first, in a block of its own.
#include <windows.h>

#include <nb30.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

static_assert(sizeof(Module2::OSVERSIONINFOA) == sizeof(::OSVERSIONINFOA));
static_assert(offsetof(Module2::OSVERSIONINFOA, dwPlatformId) ==
              offsetof(::OSVERSIONINFOA, dwPlatformId));
static_assert(Module2::kPlatformWin32s == VER_PLATFORM_WIN32s);
static_assert(Module2::kPlatformWin32Windows == VER_PLATFORM_WIN32_WINDOWS);
static_assert(Module2::kPlatformWin32Nt == VER_PLATFORM_WIN32_NT);

TEST(GetVersionExWindows, GivesThePlatformsRecordFieldByField) {
  ::OSVERSIONINFOA expected{};
  expected.dwOSVersionInfoSize = sizeof expected;
  ASSERT_TRUE(::GetVersionExA(&expected));

  Module2::OSVERSIONINFOA record;
  std::memset(&record, 0x5A, sizeof record);
  record.dwOSVersionInfoSize = sizeof record;
  ASSERT_EQ(Module2::GetVersionExA(&record), 1);
  EXPECT_EQ(record.dwMajorVersion, expected.dwMajorVersion);
  EXPECT_EQ(record.dwMinorVersion, expected.dwMinorVersion);
  EXPECT_EQ(record.dwBuildNumber, expected.dwBuildNumber);
  EXPECT_EQ(record.dwPlatformId, expected.dwPlatformId);
  EXPECT_EQ(std::memcmp(record.szCSDVersion, expected.szCSDVersion, sizeof record.szCSDVersion), 0);
}

TEST(GetVersionExWindows, RefusesAnyOtherDeclaredSizeWithoutTouchingTheRecord) {
  for (const std::uint32_t size : {0u, 147u, 156u}) {
    Module2::OSVERSIONINFOA record;
    std::memset(&record, 0x5A, sizeof record);
    record.dwOSVersionInfoSize = size;
    EXPECT_EQ(Module2::GetVersionExA(&record), 0) << size;
    EXPECT_EQ(record.dwMajorVersion, 0x5A5A5A5Au) << size;
  }
  EXPECT_EQ(Module2::GetVersionExA(nullptr), 0);
}

}  // namespace
