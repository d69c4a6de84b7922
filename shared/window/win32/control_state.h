#pragma once
// What every control holds besides its own kind's settings. Internal to the Win32
// implementation: each kind is a record deriving from its public handle and from this, and
// hands the control to its window with AttachToWindow.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "twips.h"
#include "window/controls.h"
#include "window_state.h"

namespace win::win32 {

struct ControlState {
  Window* window = nullptr;
  // A child of the window, destroyed with it.
  ::HWND hwnd = nullptr;
  // Set through SetAccessibleName.
  bool accessibleNameSet = false;
  std::u16string accessibleName;

  ControlState() = default;
  ControlState(const ControlState&) = delete;
  ControlState& operator=(const ControlState&) = delete;
  virtual ~ControlState() = default;

  // The name changed through SetAccessibleName: hand it to screen readers as the kind allows.
  virtual void ApplyAccessibleName() {}
  // The position or size changed through Move: autosizing controls refit themselves.
  virtual void AfterMove() {}
  // The size changed through Move as well: a control whose platform size means something else
  // than the rectangle (a drop-down list's includes its open list) sets its own.
  virtual void AfterResize(const PixelRect& pixels) {
    (void)pixels;
    AfterMove();
  }
  // A WM_COMMAND notification from the control (BN_CLICKED, STN_CLICKED, EN_CHANGE...).
  virtual void OnCommand(WORD code) { (void)code; }
  // WM_CTLCOLORSTATIC, WM_CTLCOLORBTN or WM_CTLCOLOREDIT for the control: the brush its
  // background is filled with, after setting the DC's colours; null for the platform's.
  virtual HBRUSH OnColor(HDC dc) {
    (void)dc;
    return nullptr;
  }
  // WM_DRAWITEM for an owner-drawn control; false leaves it to the platform.
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& item) {
    (void)item;
    return false;
  }
};

ControlState* ControlStateOf(Control* control);
const ControlState* ControlStateOf(const Control* control);

// The control of this window behind a child handle; null for any other.
ControlState* ControlOfHandle(Window& window, ::HWND hwnd);

// Creates a child window of the window's client area at the twips rectangle (converted at the
// App's DPI), with the window's default font; hidden unless style holds WS_VISIBLE. Null when
// the platform refuses.
::HWND CreateChild(Window* window, const wchar_t* className, std::u16string_view text, DWORD style,
                   DWORD exStyle, const TwipsRect& rect);

// Hands the control to its window, which owns it from then on.
template <class Kind>
Kind* AttachToWindow(Window* window, std::unique_ptr<Kind> control) {
  control->window = window;
  Kind* raw = control.get();
  window->controls.push_back(std::move(control));
  return raw;
}

// The control's rectangle in its window's client area, in pixels.
RECT ChildRect(::HWND hwnd);

}  // namespace win::win32
