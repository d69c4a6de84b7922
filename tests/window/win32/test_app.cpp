#include "test_app.h"

#include <cmath>

#include "win32/test_access.h"

namespace ostiv::test {

win::App& TestApp() {
  static int argc = 1;
  static char name[] = "window_win32_tests";
  static char* argv[] = {name, nullptr};
  static win::AppPtr app = win::StartApp(argc, argv, {"window_win32_tests", "Tests", "1.0.0.0"});
  return *app;
}

int Pixels(int twips) {
  return static_cast<int>(std::lround(twips * win::test::DpiOf(TestApp()) / 1440.0));
}

RECT RectInParent(HWND hwnd) {
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  if (HWND parent = ::GetParent(hwnd)) {
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

COLORREF PixelAt(HWND hwnd, int x, int y) {
  HDC dc = ::GetDC(hwnd);
  const COLORREF color = ::GetPixel(dc, x, y);
  ::ReleaseDC(hwnd, dc);
  return color;
}

bool DeliverUntil(const std::function<bool()>& condition) {
  for (int round = 0; round < 200; ++round) {
    win::ProcessPendingEvents(TestApp());
    if (condition()) return true;
    ::Sleep(10);
  }
  return false;
}

Win32WindowTest::Win32WindowTest() {
  win::OnDestroyed(window, [this] { closed = true; });
}

Win32WindowTest::~Win32WindowTest() {
  if (!closed) win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

HWND Win32WindowTest::Handle() const { return win::test::HandleOf(window); }

void Win32WindowTest::ShowAndPaint() {
  win::ShowWindow(window);
  DeliverUntil([this] { return ::GetActiveWindow() == Handle(); });
  ::UpdateWindow(Handle());
  ::RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  win::ProcessPendingEvents(TestApp());
}

}  // namespace ostiv::test
