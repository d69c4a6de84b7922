/*
 * Tests the runtime's 64-bit tick count. ExtendTickCount turns a series of 32-bit readings,
 * supplied by a callback, into a count that keeps rising; it carries that count in a shared atomic
 * state and counts a wrap each time a reading drops. TickCount64 has to agree with the
 * GetTickCount64 that kernel32 exports. The import pointer that the thread library calls through
 * has to lead somewhere other than that system function, while a timed condition wait still keeps
 * its time. SystemFunction gives null when the function or the library is absent.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "win32_runtime/system_function.h"
#include "win32_runtime/tick_count.h"

// The import pointer the thread library calls through, as the linker names it.
#if defined(__i386__)
#define OSTIV_TEST_IMPORT "__imp__GetTickCount64@0"
#else
#define OSTIV_TEST_IMPORT "__imp_GetTickCount64"
#endif
// The __asm__ label binds this C name to the linker's import symbol, so the test reads the same
// pointer that the thread library's calls go through.
extern "C" ULONGLONG(WINAPI* const ostivTestGetTickCount64Import)() __asm__(OSTIV_TEST_IMPORT);

namespace {

using win32_runtime::ExtendTickCount;
using GetTickCount64Fn = ULONGLONG WINAPI();

// 2^32, the amount added to the count for each wrap of the 32-bit reading.
constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;

TEST(ExtendTickCount, CarriesTheCountOnPastEachWrap) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> readings;
    std::vector<std::uint64_t> answers;
  };
  // Worked case: in "two wraps", 0xF0000000 then 0x10 is a drop, giving kWrap+0x10. The rise back
  // to 0xF0000000 adds nothing. The next drop to 0x10 gives 2*kWrap+0x10. Equal readings, such as
  // 1000 and 1000, count no wrap.
  const Case cases[] = {
      {"rising", {5, 1000, 1000, 0x7FFFFFFF}, {5, 1000, 1000, 0x7FFFFFFF}},
      {"one wrap",
       {0xFFFFFFF0, 0xFFFFFFFF, 3, 40},
       {0xFFFFFFF0, 0xFFFFFFFF, kWrap + 3, kWrap + 40}},
      {"two wraps",
       {0xF0000000, 0x10, 0xF0000000, 0x10},
       {0xF0000000, kWrap + 0x10, kWrap + 0xF0000000, 2 * kWrap + 0x10}},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, so wraps counted in one case never carry into the next.
    std::atomic<std::uint64_t> state{0};
    std::size_t next = 0;
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
      // Each call advances next, so the answers stay in step only if ExtendTickCount takes exactly
      // one reading per call.
      EXPECT_EQ(ExtendTickCount(state, [&] { return c.readings[next++]; }), c.answers[i])
          << c.what << ", reading " << i;
    }
  }
}

TEST(ExtendTickCount, ThreadsAskingAtOnceNeverSeeAWrapThatDidNotHappen) {
  std::atomic<std::uint64_t> state{0};
  // Three callers make 60000 readings between them, rising from 100, far short of 2^32, so no real
  // wrap happens. An answer of kWrap or more means a thread raced and took a reading that fell
  // behind the stored one as a wrap.
  std::atomic<std::uint32_t> clock{100};
  auto ask = [&] {
    for (int i = 0; i < 20000; ++i) {
      const std::uint64_t answer = ExtendTickCount(state, [&] { return clock.fetch_add(1); });
      ASSERT_LT(answer, kWrap);
    }
  };
  std::thread a(ask), b(ask);
  ask();
  a.join();
  b.join();
}

// Both counts only rise, so ours has to fall between the two system readings taken around it.
TEST(TickCount64, IsTheSystemsCountWhereThereIsOne) {
  auto* system = win32_runtime::SystemFunction<GetTickCount64Fn>(L"kernel32.dll", "GetTickCount64");
  ASSERT_NE(system, nullptr) << "Wine offers the count";
  const std::uint64_t before = system();
  const std::uint64_t ours = win32_runtime::TickCount64();
  const std::uint64_t after = system();
  EXPECT_LE(before, ours);
  EXPECT_LE(ours, after);
}

TEST(TickCount64, StandsInForTheImportTheThreadLibraryCalls) {
  auto* system = win32_runtime::SystemFunction<GetTickCount64Fn>(L"kernel32.dll", "GetTickCount64");
  ASSERT_NE(system, nullptr);
  // The import no longer points at kernel32's function, so the thread library reaches the
  // runtime's count instead.
  EXPECT_NE(ostivTestGetTickCount64Import, system);
  // And the thread library's timed wait, which asks through it, still keeps its time.
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(never.wait_for(lock, std::chrono::milliseconds(200)), std::cv_status::timeout);
  // Nothing notifies, so the wait must time out, and 190 rather than 200 leaves 10 ms of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
}

// Null covers both cases: a name missing from a present library, and a library that cannot be
// found.
TEST(SystemFunction, IsNullForWhatTheSystemLacks) {
  EXPECT_EQ(win32_runtime::SystemFunction<GetTickCount64Fn>(L"kernel32.dll", "NoSuchFunction"),
            nullptr);
  EXPECT_EQ(win32_runtime::SystemFunction<GetTickCount64Fn>(L"nosuch.dll", "GetTickCount64"),
            nullptr);
}

}  // namespace
