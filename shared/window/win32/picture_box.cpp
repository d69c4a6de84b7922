// Picture boxes: STATIC controls showing an icon linked into the program.
#include <windows.h>

#include "app_state.h"
#include "control_state.h"
#include "icons.h"
#include "twips.h"

namespace win {

namespace {

struct PictureBoxState final : PictureBox, win32::ControlState {
  HICON icon = nullptr;
  HBRUSH backBrush = nullptr;
  COLORREF back = 0;

  ~PictureBoxState() override {
    if (icon) ::DestroyIcon(icon);
    if (backBrush) ::DeleteObject(backBrush);
  }

  HBRUSH OnColor(HDC dc) override {
    if (!backBrush) return nullptr;
    ::SetBkColor(dc, back);
    return backBrush;
  }
};

}  // namespace

PictureBox* AddPictureBox(Window* window, const PictureBoxOptions& options) {
  auto state = std::make_unique<PictureBoxState>();
  state->window = window;
  // The platform's standard icon size at the screen's DPI.
  const int iconPixels = ::GetSystemMetrics(SM_CXICON);
  state->icon = win32::LoadIconResource(*window->app, options.icon, iconPixels);
  // SS_CENTERIMAGE keeps the control at the size given rather than the icon's; SS_ICON alone
  // would resize it when the icon is set.
  const DWORD style = SS_ICON | SS_CENTERIMAGE | WS_VISIBLE | (options.border ? WS_BORDER : 0);
  state->hwnd = win32::CreateChild(window, L"STATIC", u"", style, 0, options.rect);
  if (options.backColor) {
    state->back = RGB(options.backColor->red, options.backColor->green, options.backColor->blue);
    state->backBrush = ::CreateSolidBrush(state->back);
  }
  ::SendMessageW(state->hwnd, STM_SETICON, reinterpret_cast<WPARAM>(state->icon), 0);
  const win32::PixelRect rect = win32::ToPixels(options.rect, window->app->dpi);
  int width = rect.width;
  int height = rect.height;
  if (options.autoSize) {
    const int frame = options.border ? 2 * ::GetSystemMetrics(SM_CXBORDER) : 0;
    width = iconPixels + frame;
    height = iconPixels + frame;
  }
  ::SetWindowPos(state->hwnd, nullptr, rect.left, rect.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  return win32::AttachToWindow(window, std::move(state));
}

}  // namespace win
