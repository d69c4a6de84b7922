// Long work under Wine: the windows take no input while it runs and keep delivering the window
// thread's messages, a progress box appears only for slow work, and the work's error reaches
// the caller.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "test_app.h"
#include "window/app.h"
#include "window/long_work.h"

namespace {

using namespace std::chrono_literals;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

// The progress box is a top-level window of this thread other than the test's window.
HWND FindProgressBox(DWORD threadId, HWND except) {
  struct Search {
    HWND except;
    HWND found = nullptr;
  } search{except};
  ::EnumThreadWindows(
      threadId,
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        if (hwnd == search->except || !::IsWindowVisible(hwnd)) return TRUE;
        if (::GetWindow(hwnd, GW_OWNER) != search->except) return TRUE;
        search->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

using LongWork = Win32WindowTest;

TEST_F(LongWork, SlowWorkShowsProgressOverADisabledWindowThatStillRunsItsMessages) {
  ShowAndPaint();
  const DWORD windowThread = ::GetCurrentThreadId();
  std::atomic<bool> postedRan{false};
  std::atomic<bool> disabledDuring{false};
  std::atomic<HWND> boxDuring{nullptr};
  win::Post(TestApp(), [&] { postedRan = true; });

  win::RunLongWork(window, u"Reading the file", [&](const win::ProgressReport& report) {
    EXPECT_NE(::GetCurrentThreadId(), windowThread);
    report(1, 4);
    disabledDuring = !::IsWindowEnabled(Handle());
    std::this_thread::sleep_for(win::kProgressDelay + 500ms);
    boxDuring = FindProgressBox(windowThread, Handle());
    report(3, 4);
  });

  EXPECT_TRUE(postedRan);
  EXPECT_TRUE(disabledDuring);
  ASSERT_NE(boxDuring.load(), nullptr);
  wchar_t caption[128] = {};
  ::GetWindowTextW(boxDuring, caption, 128);
  EXPECT_NE(std::wstring(caption), L"");
  // Afterwards the box is gone and the window takes input again.
  EXPECT_FALSE(::IsWindow(boxDuring));
  EXPECT_TRUE(::IsWindowEnabled(Handle()));
}

TEST_F(LongWork, QuickWorkShowsNothing) {
  ShowAndPaint();
  const DWORD windowThread = ::GetCurrentThreadId();
  bool ran = false;
  win::RunLongWork(window, u"Saving", [&](const win::ProgressReport&) { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(FindProgressBox(windowThread, Handle()), nullptr);
  EXPECT_TRUE(::IsWindowEnabled(Handle()));
}

TEST_F(LongWork, TheWorksErrorReachesTheCallerAndTheWindowIsGivenBack) {
  ShowAndPaint();
  EXPECT_THROW(win::RunLongWork(window, u"Printing",
                                [](const win::ProgressReport&) {
                                  throw std::runtime_error("the printer went away");
                                }),
               std::runtime_error);
  EXPECT_TRUE(::IsWindowEnabled(Handle()));
}

}  // namespace
