// Lines: a child window of our own class over the line's bounding box (at least one pixel
// across) that draws the line and lets everything else, the mouse included, through.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "app_state.h"
#include "control_state.h"
#include "twips.h"

namespace win {

namespace {

constexpr wchar_t kLineClass[] = L"OstivLine";

struct LineState final : Line, win32::ControlState {
  POINT from{};
  POINT to{};
};

LRESULT CALLBACK LineProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      // Nothing of its own behind the line: the window beneath shows through.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(hwnd, &paint);
      const auto* line =
          reinterpret_cast<const LineState*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (line) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, line->from.x, line->from.y, nullptr);
        ::LineTo(dc, line->to.x, line->to.y);
        // LineTo leaves out its end point, which lies inside the box: drawn on its own.
        ::SetPixel(dc, line->to.x, line->to.y, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
      }
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterLineClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (::GetClassInfoExW(instance, kLineClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = LineProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kLineClass;
  ::RegisterClassExW(&windowClass);
}

}  // namespace

Line* AddLine(Window* window, const LineOptions& options) {
  RegisterLineClass(window->app->instance);
  auto state = std::make_unique<LineState>();
  state->window = window;
  const int dpi = window->app->dpi;
  const POINT from{win32::TwipsToPixels(options.x1, dpi), win32::TwipsToPixels(options.y1, dpi)};
  const POINT to{win32::TwipsToPixels(options.x2, dpi), win32::TwipsToPixels(options.y2, dpi)};
  const POINT origin{std::min(from.x, to.x), std::min(from.y, to.y)};
  const int width = std::max<int>(std::abs(to.x - from.x), 1);
  const int height = std::max<int>(std::abs(to.y - from.y), 1);
  // The far end lies just outside the box, as the line's last pixel is not drawn.
  const auto inside = [&](POINT p) {
    return POINT{std::min<LONG>(p.x - origin.x, width - 1),
                 std::min<LONG>(p.y - origin.y, height - 1)};
  };
  state->from = inside(from);
  state->to = inside(to);
  state->hwnd = ::CreateWindowExW(WS_EX_TRANSPARENT, kLineClass, L"Line", WS_CHILD | WS_VISIBLE,
                                  origin.x, origin.y, width, height, window->hwnd, nullptr,
                                  window->app->instance, state.get());
  return win32::AttachToWindow(window, std::move(state));
}

}  // namespace win
