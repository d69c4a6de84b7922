/*
 * Shared helpers for the Win32 window tests: one process-wide app, twip-to-pixel conversion,
 * reading back a control's position and text, and driving context menus and the message loop. Most
 * helpers call ProcessPendingEvents, so posted messages are handled before a test checks the
 * result. Win32WindowTest records its window's destruction through OnDestroyed, so its destructor
 * closes only a window that is still open.
 */
#include "test_app.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "win32/test_access.h"

namespace ostiv::test {

// The static locals build the app on the first call, and every later call returns the same one.
win::App& TestApp() {
  static int argc = 1;
  static char name[] = "window_win32_tests";
  static char* argv[] = {name, nullptr};
  static win::AppPtr app = win::StartApp(argc, argv, {"window_win32_tests", "Tests", "1.0.0.0"});
  return *app;
}

// There are 1440 twips to an inch. At 96 dpi, 1000 twips are 1000 × 96 / 1440 = 66.67, which
// rounds to 67 pixels.
int Pixels(int twips) {
  return static_cast<int>(std::lround(twips * win::test::DpiOf(TestApp()) / 1440.0));
}

// MapWindowPoints maps both corners from screen to parent client coordinates. A window without a
// parent keeps its screen rectangle.
RECT RectInParent(HWND hwnd) {
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  if (HWND parent = ::GetParent(hwnd)) {
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

// The extra unit leaves room for the terminator. Resizing to the copied count then drops it.
std::u16string ControlText(HWND control) {
  const auto length = static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
  std::u16string text(length + 1, u'\0');
  const auto copied = static_cast<std::size_t>(
      SendMessageW(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(copied);
  return text;
}

// The context menu runs modally inside SendMessageW, so a second thread looks for a visible menu
// window of this process. It tries up to 500 times, 20 ms apart, which is about 10 seconds, and
// then posts the key that chooses an item.
bool ChooseFromContextMenu(HWND control, wchar_t key) {
  std::atomic<bool> menuSeen = false;
  std::thread chooser([&] {
    for (int i = 0; i < 500 && !menuSeen; ++i) {
      // This program's own: other tests may be showing menus of theirs.
      HWND menu = nullptr;
      while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr))) {
        DWORD process = 0;
        GetWindowThreadProcessId(menu, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(menu)) break;
      }
      if (menu) {
        menuSeen = true;
        PostMessageW(menu, WM_CHAR, key, 0);
        return;
      }
      Sleep(20);
    }
  });
  RECT rect{};
  GetWindowRect(control, &rect);
  SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
               MAKELPARAM(rect.left + 10, rect.top + 10));
  chooser.join();
  win::ProcessPendingEvents(TestApp());
  return menuSeen;
}

COLORREF PixelAt(HWND hwnd, int x, int y) {
  HDC dc = ::GetDC(hwnd);
  const COLORREF color = ::GetPixel(dc, x, y);
  ::ReleaseDC(hwnd, dc);
  return color;
}

// At most 200 rounds with a 10 ms sleep each, which is about 2 seconds plus the time spent
// handling events.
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

// The remaining events are run so that the window's destruction finishes before the next test
// begins.
Win32WindowTest::~Win32WindowTest() {
  if (!closed) win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

HWND Win32WindowTest::Handle() const { return win::test::HandleOf(window); }

// The window is painted only after it becomes active, and RDW_ALLCHILDREN with RDW_UPDATENOW
// paints the controls now rather than later.
void Win32WindowTest::ShowAndPaint() {
  win::ShowWindow(window);
  DeliverUntil([this] { return ::GetActiveWindow() == Handle(); });
  ::UpdateWindow(Handle());
  ::RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  win::ProcessPendingEvents(TestApp());
}

}  // namespace ostiv::test
