#pragma once
// The one App of a test process, started on first use, and a window per test, closed and
// destroyed when the test ends.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace ostiv::test {

win::App& TestApp();

inline win::WindowOptions TestWindowOptions(win::TwipsSize client = {6000, 4500}) {
  win::WindowOptions options;
  options.caption = u"Test";
  options.client = client;
  return options;
}

// A multi-line box with both scroll bars, whose lines therefore run on without wrapping (the
// editor's kind of box).
inline win::TextBoxOptions RunOnBoxOptions(win::TwipsRect rect = {120, 120, 4455, 3000}) {
  win::TextBoxOptions options;
  options.rect = rect;
  options.multiLine = true;
  options.scrollBars = win::ScrollBars::Both;
  return options;
}

// Pixels for twips at the App's DPI, worked out here from the definition rather than through
// the layer's own conversion: twips x DPI / 1440, to the nearest pixel.
int Pixels(int twips);

// The control's or window's rectangle in its parent's client area (the screen for a window).
RECT RectInParent(HWND hwnd);

// The colour at a point of the window's client area, as drawn on the screen now.
COLORREF PixelAt(HWND hwnd, int x, int y);

// What the control answers to WM_GETTEXT, NULs included.
std::u16string ControlText(HWND control);

// Opens the menu the control offers on a right click and picks the item with this access key,
// then delivers the App's messages; false when no menu of this program showed. The menu runs its
// own loop on this thread, so another one finds it and picks.
bool ChooseFromContextMenu(HWND control, wchar_t key);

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
