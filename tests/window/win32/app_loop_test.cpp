// Window lifetime over Win32: destruction by code or by the close box, handlers that close
// their own window, and the message loop that ends when the last window is gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"
#include "window/single_window.h"
#include "window/window.h"

namespace {

using ostiv::test::TestApp;
using ostiv::test::TestWindowOptions;

TEST(Win32AppLoop, WithoutWindowsTheLoopReturnsAtOnce) {
  ASSERT_EQ(win::OpenWindowCount(TestApp()), 0);
  EXPECT_EQ(win::RunMessageLoop(TestApp()), 0);
}

TEST(Win32AppLoop, CloseWindowRunsHandlersAtOnceAndDestroysTheHandleAfterTheMessage) {
  win::Window* window = win::AddWindow(TestApp(), TestWindowOptions());
  const HWND hwnd = win::test::HandleOf(window);
  win::Label* label = win::AddLabel(window, u"x", {0, 0, 500, 255});
  const HWND labelHandle = win::test::HandleOf(label);
  int destroyed = 0;
  win::OnDestroyed(window, [&] { ++destroyed; });
  win::ShowWindow(window);
  win::CloseWindow(window);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
  EXPECT_FALSE(::IsWindowVisible(hwnd)) << "gone from the screen at once";
  EXPECT_TRUE(::IsWindow(hwnd)) << "a handler of the window may still be running";
  win::CloseWindow(window);  // a second close changes nothing
  EXPECT_EQ(destroyed, 1);
  win::ProcessPendingEvents(TestApp());
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_FALSE(::IsWindow(labelHandle)) << "the controls go with their window";
}

TEST(Win32AppLoop, TheCloseBoxDestroysTheWindowLikeCloseWindow) {
  win::Window* window = win::AddWindow(TestApp(), TestWindowOptions());
  const HWND hwnd = win::test::HandleOf(window);
  int destroyed = 0;
  win::OnDestroyed(window, [&] { ++destroyed; });
  win::ShowWindow(window);
  // What the close box and Alt+F4 send.
  ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
  win::ProcessPendingEvents(TestApp());
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(Win32AppLoop, TheLoopEndsWhenTheLastWindowIsClosedNotBefore) {
  win::App& app = TestApp();
  win::Window* first = win::AddWindow(app, TestWindowOptions());
  win::Window* second = win::AddWindow(app, TestWindowOptions());
  win::ShowWindow(first);
  win::ShowWindow(second);
  int third = 0;
  bool loopEnded = false;
  // The first window's close box, then a handler that closes the second window and opens a
  // third in its place: the loop must survive both, and end only when the third goes.
  win::Post(app, [&] { ::PostMessageW(win::test::HandleOf(first), WM_CLOSE, 0, 0); });
  win::OnDestroyed(first, [&] {
    win::Post(app, [&] {
      win::Window* last = win::AddWindow(app, TestWindowOptions());
      win::CloseWindow(second);
      win::ShowWindow(last);
      ++third;
      win::Post(app, [&, last] {
        EXPECT_FALSE(loopEnded);
        EXPECT_EQ(win::OpenWindowCount(app), 1);
        ::PostMessageW(win::test::HandleOf(last), WM_CLOSE, 0, 0);
      });
    });
  });
  const int code = win::RunMessageLoop(app);
  loopEnded = true;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(third, 1);
  EXPECT_EQ(win::OpenWindowCount(app), 0);
  win::ProcessPendingEvents(app);
}

struct Form {
  win::Window* window = nullptr;
};

TEST(Win32AppLoop, SingleWindowShowsOneWindowAndEmptiesItsSlotOnClose) {
  int creations = 0;
  bool visibleDuringLoad = true;
  win::SingleWindow<Form> slot(
      [&] {
        ++creations;
        auto form = std::make_unique<Form>();
        form->window = win::AddWindow(TestApp(), TestWindowOptions());
        return form;
      },
      [&](Form& form) { visibleDuringLoad = win::IsWindowVisible(form.window); });
  Form* form = slot.Show();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(visibleDuringLoad);
  EXPECT_TRUE(::IsWindowVisible(win::test::HandleOf(form->window)));
  EXPECT_EQ(slot.Show(), form);
  EXPECT_EQ(creations, 1);
  ::SendMessageW(win::test::HandleOf(form->window), WM_CLOSE, 0, 0);
  EXPECT_EQ(slot.Get(), nullptr);
  win::ProcessPendingEvents(TestApp());
}

}  // namespace
