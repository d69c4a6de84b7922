#include "label_accessibility.h"

#include "mnemonic.h"
#include "msaa_overlay.h"

namespace win::win32 {

namespace {

// A press asked for by a screen reader runs from the label's own queue: the reader's call
// returns at once, not when a dialog the click opened is closed.
constexpr UINT kPressPosted = WM_APP + 0x41;

LRESULT CALLBACK LabelProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* label = reinterpret_cast<LabelState*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!label) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  const WNDPROC platform = label->platformProc;
  if (message == WM_GETOBJECT && label->onClick) {
    if (const auto answer = AnswerClientObject(hwnd, wParam, lParam, label->accessibility))
      return *answer;
  }
  if (message == kPressPosted) {
    label->Click();
    return 0;
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platform));
  }
  return ::CallWindowProcW(platform, hwnd, message, wParam, lParam);
}

}  // namespace

void ServeLabelAccessibility(LabelState& label) {
  LabelState* state = &label;
  label.accessibility = std::make_shared<AccessibleOverrides>();
  AccessibleOverrides& overrides = *label.accessibility;
  overrides.role = ROLE_SYSTEM_PUSHBUTTON;
  overrides.name = [state] { return ShownCaption(state->settings.caption); };
  overrides.keyboardShortcut = [state] { return AccessKeyShortcut(state->settings.caption); };
  // The platform's static text says it is read-only; a button is not.
  overrides.stateRemoved = STATE_SYSTEM_READONLY;
  overrides.defaultAction = u"Press";
  const ::HWND hwnd = label.hwnd;
  overrides.doDefaultAction = [hwnd] { ::PostMessageW(hwnd, kPressPosted, 0, 0); };
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  label.platformProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelProc)));
}

void ForgetLabelAccessibility(LabelState& label) {
  if (label.accessibility) *label.accessibility = AccessibleOverrides{};
  // The record may go before its window: the window goes back to the platform's procedure.
  if (::IsWindow(label.hwnd) &&
      ::GetWindowLongPtrW(label.hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(&label)) {
    ::SetWindowLongPtrW(label.hwnd, GWLP_USERDATA, 0);
    ::SetWindowLongPtrW(label.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(label.platformProc));
  }
}

}  // namespace win::win32
