#pragma once
// A fresh window per test, closed (and its widgets deleted) when the test ends.

#include <gtest/gtest.h>

#include "window/app.h"
#include "window/window.h"
#include "window_steps.h"

namespace ostiv::test {

inline win::WindowOptions TestWindowOptions(win::TwipsSize client = {6000, 4500}) {
  win::WindowOptions options;
  options.caption = u"Test";
  options.client = client;
  return options;
}

struct WindowTest : testing::Test {
  win::Window* window = win::AddWindow(TestApp(), TestWindowOptions());
  bool closed = false;

  WindowTest() {
    win::OnDestroyed(window, [this] { closed = true; });
  }

  ~WindowTest() override {
    if (!closed) win::CloseWindow(window);
    win::ProcessPendingEvents(TestApp());
  }

  bool ShowActive() { return ostiv::test::ShowActive(window); }
};

}  // namespace ostiv::test
