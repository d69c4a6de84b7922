// The operations every kind of control shares.
#include "control_state.h"

#include "app_state.h"
#include "twips.h"
#include "window_text.h"

namespace win {

namespace win32 {

ControlState* ControlStateOf(Control* control) { return dynamic_cast<ControlState*>(control); }

const ControlState* ControlStateOf(const Control* control) {
  return dynamic_cast<const ControlState*>(control);
}

ControlState* ControlOfHandle(Window& window, ::HWND hwnd) {
  if (!hwnd) return nullptr;
  for (const auto& control : window.controls) {
    if (control->hwnd == hwnd) return control.get();
  }
  return nullptr;
}

::HWND CreateChild(Window* window, const wchar_t* className, std::u16string_view text, DWORD style,
                   DWORD exStyle, const TwipsRect& rect) {
  const PixelRect pixels = ToPixels(rect, window->app->dpi);
  const std::wstring wide = ToWide(text);
  ::HWND hwnd = ::CreateWindowExW(exStyle, className, wide.c_str(), style | WS_CHILD, pixels.left,
                                  pixels.top, pixels.width, pixels.height, window->hwnd, nullptr,
                                  window->app->instance, nullptr);
  if (hwnd) ApplyFont(hwnd, window->app->fonts.Get(Font{}, window->app->dpi));
  return hwnd;
}

RECT ChildRect(::HWND hwnd) {
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace win32

void Move(Control* control, Twips left, Twips top) {
  win32::ControlState* state = win32::ControlStateOf(control);
  const int dpi = state->window->app->dpi;
  ::SetWindowPos(state->hwnd, nullptr, win32::TwipsToPixels(left, dpi),
                 win32::TwipsToPixels(top, dpi), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  state->AfterMove();
}

void Move(Control* control, const TwipsRect& rect) {
  win32::ControlState* state = win32::ControlStateOf(control);
  const win32::PixelRect pixels = win32::ToPixels(rect, state->window->app->dpi);
  ::SetWindowPos(state->hwnd, nullptr, pixels.left, pixels.top, pixels.width, pixels.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  state->AfterResize(pixels);
}

TwipsRect Geometry(const Control* control) {
  const win32::ControlState* state = win32::ControlStateOf(control);
  return win32::ToTwips(win32::ChildRect(state->hwnd), state->window->app->dpi);
}

void SetVisible(Control* control, bool visible) {
  ::ShowWindow(win32::ControlStateOf(control)->hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

bool IsVisible(const Control* control) {
  // The control's own setting, whether or not its window is on screen yet.
  return (::GetWindowLongPtrW(win32::ControlStateOf(control)->hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void SetFocus(Control* control) {
  win32::ControlState* state = win32::ControlStateOf(control);
  // Kept for the window's activation too: a window not yet shown gives the focus to this
  // control when it is, not to itself.
  state->window->focus = state->hwnd;
  if (::GetActiveWindow() == state->window->hwnd) ::SetFocus(state->hwnd);
}

void SetTabOrder(Control* first, Control* second) {
  // Tab follows the children's z-order, as in the platform's dialogs.
  ::SetWindowPos(win32::ControlStateOf(second)->hwnd, win32::ControlStateOf(first)->hwnd, 0, 0, 0,
                 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ReadLast(Control* control) {
  // Screen readers list a window's children in z-order, top first, so the last one read is
  // the bottom one. Tab goes the same way. Unlike on the other toolkit, a control at the bottom
  // is drawn beneath the siblings it overlaps: the platform has one order for both.
  ::SetWindowPos(win32::ControlStateOf(control)->hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Screen readers on this platform name a control by its own text (labels, buttons) or by the
// label just above it in z-order (text boxes, lists: see SetLabelFor). Any other name needs
// the accessibility framework's annotation service, which Wine does not implement
// (SetHwndPropStr answers E_NOTIMPL), so it could not be tested here: the name is only kept in
// the control's record, and screen readers go by the platform's own naming.
void SetAccessibleName(Control* control, std::u16string_view name) {
  win32::ControlState* state = win32::ControlStateOf(control);
  state->accessibleNameSet = true;
  state->accessibleName = std::u16string(name);
  state->ApplyAccessibleName();
}

}  // namespace win
