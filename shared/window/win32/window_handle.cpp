// The platform's handle behind a control, for the messages callers send it themselves.
#include "window/window_messages.h"

#include "control_state.h"

namespace win {

HWND WindowHandle(Control* control) {
  if (!control) return nullptr;
  // win::HWND is an opaque handle of the same size; the platform's handle passes through it.
  return reinterpret_cast<HWND>(win32::ControlStateOf(control)->hwnd);
}

}  // namespace win
