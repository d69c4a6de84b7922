// The message loop and what it does with each message before the window gets it.
#include <windows.h>

#include "app_state.h"
#include "label.h"
#include "window_state.h"

namespace win {

namespace win32 {

bool TranslateCommandKeys(MSG& message) {
  ::HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  Window* window = WindowOf(root);
  if (!window || window->destroyed) return false;
  // Menu shortcuts first, before the focused control sees the key: a text box would otherwise
  // keep Ctrl+C, Ctrl+V and Ctrl+X for its built-in commands and the menu's never ran.
  if (window->accelerators && ::TranslateAcceleratorW(root, window->accelerators, &message)) {
    return true;
  }
  return message.message == WM_SYSCHAR &&
         ClickLabelByAccessKey(*window, static_cast<wchar_t>(message.wParam));
}

bool PreTranslate(App& app, MSG& message) {
  (void)app;
  ::HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  Window* window = WindowOf(root);
  if (!window || window->destroyed) return false;
  if (TranslateCommandKeys(message)) return true;
  // Tab and Shift+Tab through the controls, access keys of buttons and of labels without a
  // click (which hand the focus to the next control), as in the platform's dialogs.
  return ::IsDialogMessageW(root, &message) != 0;
}

}  // namespace win32

int RunMessageLoop(App& app) {
  if (app.windows.empty()) return 0;
  ++app.loopDepth;
  int code = 0;
  MSG message{};
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      code = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) break;
    if (!win32::PreTranslate(app, message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  --app.loopDepth;
  // An outer loop ends too once no window is left to keep it running.
  if (app.loopDepth > 0 && app.windows.empty()) ::PostQuitMessage(code);
  return code;
}

void ProcessPendingEvents(App& app) {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Meant for a running loop, which must still see it.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!win32::PreTranslate(app, message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

}  // namespace win
