#pragma once
// The one App of a test process, started on first use, and a window per test, closed and
// destroyed when the test ends.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "window/app.h"
#include "window/window.h"

namespace ostiv::test {

win::App& TestApp();

inline win::WindowOptions TestWindowOptions(win::TwipsSize client = {6000, 4500}) {
  win::WindowOptions options;
  options.caption = u"Test";
  options.client = client;
  return options;
}

// Pixels for twips at the App's DPI, worked out here from the definition rather than through
// the layer's own conversion: twips x DPI / 1440, to the nearest pixel.
int Pixels(int twips);

// The control's or window's rectangle in its parent's client area (the screen for a window).
RECT RectInParent(HWND hwnd);

// The colour at a point of the window's client area, as drawn on the screen now.
COLORREF PixelAt(HWND hwnd, int x, int y);

// Delivers the App's messages until the condition holds, for at most about two seconds; true
// when it held. For what the window manager decides on its own time (which window is active).
bool DeliverUntil(const std::function<bool()>& condition);

struct Win32WindowTest : testing::Test {
  win::Window* window = win::AddWindow(TestApp(), TestWindowOptions());
  bool closed = false;

  Win32WindowTest();
  ~Win32WindowTest() override;

  HWND Handle() const;
  // Shows the window, makes it the active one and lets it paint.
  void ShowAndPaint();
};

}  // namespace ostiv::test
