// Long work under Wine: the windows keep delivering the window thread's messages while it runs,
// a progress box appears only for slow work, the work's error reaches the caller, and the
// window stays open under it.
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

struct BoxSearch {
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK MatchProgressBox(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<BoxSearch*>(data);
  if (hwnd == search->owner || !::IsWindowVisible(hwnd)) return TRUE;
  if (::GetWindow(hwnd, GW_OWNER) != search->owner) return TRUE;
  search->found = hwnd;
  return FALSE;
}

// The progress box is a shown top-level window of this thread that the test's window owns.
HWND FindProgressBox(DWORD threadId, HWND owner) {
  BoxSearch search{owner};
  ::EnumThreadWindows(threadId, MatchProgressBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

using LongWork = Win32WindowTest;

TEST_F(LongWork, SlowWorkShowsProgressOverAWindowThatStillRunsItsMessages) {
  ShowAndPaint();
  const DWORD windowThread = ::GetCurrentThreadId();
  std::atomic<bool> postedRan{false};
  std::atomic<bool> enabledDuring{false};
  std::atomic<HWND> boxDuring{nullptr};
  std::wstring captionDuring;
  win::Post(TestApp(), [&] { postedRan = true; });

  win::RunLongWork(window, u"Reading the file", [&](const win::ProgressReport& report) {
    EXPECT_NE(::GetCurrentThreadId(), windowThread);
    report(1, 4);
    enabledDuring = ::IsWindowEnabled(Handle()) != FALSE;
    // Until the box comes, which it does after kProgressDelay.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(boxDuring = FindProgressBox(windowThread, Handle())) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    wchar_t caption[128] = {};
    // Sent to the window thread, which answers while the work runs.
    ::GetWindowTextW(boxDuring, caption, 128);
    captionDuring = caption;
    report(3, 4);
  });

  EXPECT_TRUE(postedRan);
  // Not disabled: a window disabled and enabled again may not get the keyboard back.
  EXPECT_TRUE(enabledDuring);
  ASSERT_NE(boxDuring.load(), nullptr);
  EXPECT_NE(captionDuring, L"");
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

// A window that asks nothing before it closes stays open while the work runs: the work's owner
// must not go (and its record with it) under the work.
TEST_F(LongWork, TheCloseBoxOfAWindowWithoutACloseHandlerWaitsForTheWork) {
  ShowAndPaint();
  const HWND hwnd = Handle();
  win::RunLongWork(window, u"Busy", [&](const win::ProgressReport&) {
    // As the close box and Alt+F4 ask, then time for the window thread to carry it out.
    ::PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::this_thread::sleep_for(500ms);
  });
  EXPECT_FALSE(closed) << "the window closed under the work";
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_TRUE(::IsWindowVisible(hwnd));
}

// A close handler that agrees closes the window under the work, before the progress box was
// due: the work still ends and returns as it would have.
TEST_F(LongWork, AWindowWhoseCloseHandlerAgreesMayGoWhileTheWorkRuns) {
  ShowAndPaint();
  const HWND hwnd = Handle();
  win::OnCloseRequest(window, [] { return true; });
  bool ran = false;
  win::RunLongWork(window, u"Busy", [&](const win::ProgressReport&) {
    ::PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::this_thread::sleep_for(win::kProgressDelay + 500ms);
    ran = true;
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
