#pragma once
// A fresh window per test, closed (and its widgets deleted) when the test ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "offscreen_app.h"
#include "qt/test_access.h"
#include "window/app.h"
#include "window/window.h"

namespace ostiv::test {

inline win::WindowSpec TestWindowSpec(win::TwipsSize client = {6000, 4500}) {
  win::WindowSpec desc;
  desc.caption = u"Test";
  desc.client = client;
  return desc;
}

struct WindowTest : testing::Test {
  win::Window* window = win::CreateWindow(TestApp(), TestWindowSpec());
  bool closed = false;

  WindowTest() {
    win::OnDestroyed(window, [this] { closed = true; });
  }

  ~WindowTest() override {
    if (!closed) win::CloseWindow(window);
    win::ProcessPendingEvents(TestApp());
  }

  // Shows the window and waits until it is the active one, so keys reach it.
  bool ShowActive() {
    win::ShowWindow(window);
    QWidget* widget = win::test::WidgetOf(window);
    QApplication::setActiveWindow(widget);
    return QTest::qWaitForWindowActive(widget);
  }
};

}  // namespace ostiv::test
