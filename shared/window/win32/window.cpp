/*
 * Creates, shows, places and destroys the App's top-level windows and routes their messages.
 * AddWindow hands the new Window record to CreateWindowExW as the create parameter; WindowProc
 * stores it in the handle's user data on WM_NCCREATE, and later messages look it up there, passing
 * control notifications to that control's ControlState and menu commands to RunMenuCommand.
 * Destroy hides the window, runs its destroy handlers and parks the record in app.dying; a posted
 * FinishDestroy then destroys the handle and deletes the record. Sizes and positions cross the
 * boundary as twips, converted with the App's dpi.
 */
#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "app_state.h"
#include "control_state.h"
#include "icons.h"
#include "menu_commands.h"
#include "twips.h"
#include "window_state.h"
#include "window_text.h"

namespace win {

Window::Window() = default;

// Frees the objects the record made; the handle itself is destroyed by FinishDestroy or
// DeleteWithoutHandlers just before the record is deleted.
Window::~Window() {
  if (accelerators) ::DestroyAcceleratorTable(accelerators);
  if (backBrush) ::DeleteObject(backBrush);
  if (bigIcon) ::DestroyIcon(bigIcon);
  if (smallIcon) ::DestroyIcon(smallIcon);
}

namespace win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"OstivWindow";

// FixedSingle gets a caption and system menu but no sizing frame or minimize and maximize boxes;
// every other border gets the full overlapped style.
DWORD StyleOf(Border border) {
  return border == Border::FixedSingle ? (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU)
                                       : WS_OVERLAPPEDWINDOW;
}

// Gives the focus back to the control that last had it, or to the first one Tab reaches.
void RestoreFocus(Window* window) {
  ::HWND target = window->focus;
  // The saved control may have been destroyed since, or its handle may now name a window outside
  // this one; then the first tab stop is used.
  if (!target || !::IsWindow(target) || !::IsChild(window->hwnd, target)) {
    target = ::GetNextDlgTabItem(window->hwnd, nullptr, FALSE);
  }
  if (target) ::SetFocus(target);
}

LRESULT CALLBACK WindowProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before this one, and any after WM_NCDESTROY clears the user data, find no
  // record and go to the default procedure.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* window = static_cast<Window*>(create->lpCreateParams);
    window->hwnd = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  Window* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return ::DefWindowProcW(hwnd, message, wParam, lParam);

  switch (message) {
    case WM_CLOSE:
      if (window->onCloseRequest) {
        // With a handler, false keeps the window open. A window already destroyed is not asked
        // again; Destroy then returns at once.
        if (!window->destroyed && !window->onCloseRequest()) return 0;
      } else if (window->app->refuseWhileWorking) {
        // Long work runs and may be this window's: with nobody to ask, the window stays, or its
        // record would go under the work.
        return 0;
      }
      Destroy(window);
      return 0;
    // Returning 1 tells the platform the background is erased, so the options' back color is the
    // only fill.
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(hwnd, &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, window->backBrush);
      return 1;
    }
    case WM_COMMAND: {
      // lParam is null for menu items and accelerators, so shortcuts reach RunMenuCommand by the
      // same identifier as their menu item.
      const auto control = reinterpret_cast<::HWND>(lParam);
      if (control) {
        if (ControlState* state = ControlOfHandle(*window, control))
          state->OnCommand(HIWORD(wParam));
      } else {
        RunMenuCommand(*window, LOWORD(wParam));
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      // A control not of this window, or a null brush from its state, falls through to the default
      // colors.
      if (ControlState* state = ControlOfHandle(*window, reinterpret_cast<::HWND>(lParam))) {
        if (HBRUSH brush = state->OnColor(reinterpret_cast<HDC>(wParam))) {
          return reinterpret_cast<LRESULT>(brush);
        }
      }
      break;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (ControlState* state = ControlOfHandle(*window, item->hwndItem)) {
        if (state->OnDrawItem(*item)) return TRUE;
      }
      break;
    }
    case WM_ACTIVATE:
      // On deactivation the focused child is remembered; on activation it is given back unless the
      // high word says the window is minimized.
      if (LOWORD(wParam) == WA_INACTIVE) {
        ::HWND focused = ::GetFocus();
        if (focused && ::IsChild(hwnd, focused)) window->focus = focused;
      } else if (!HIWORD(wParam)) {
        RestoreFocus(window);
      }
      // Not passed on: the platform would give the focus to the window itself.
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(window);
      return 0;
    case WM_NEXTDLGCTL: {
      // The dialog keys of the message loop ask for the next control as they ask a dialog:
      // a label's access key sends it to hand the focus on past the label.
      ::HWND target = reinterpret_cast<::HWND>(wParam);
      // A zero low word means wParam is a direction, nonzero for backwards, from the focused
      // control; otherwise wParam is the control to focus.
      if (!LOWORD(lParam)) target = ::GetNextDlgTabItem(hwnd, ::GetFocus(), wParam != 0);
      if (target && ::IsChild(hwnd, target)) ::SetFocus(target);
      return 0;
    }
    // With hwnd cleared, FinishDestroy does not destroy an already destroyed handle again; the
    // record itself lives on until FinishDestroy or DeleteWithoutHandlers deletes it.
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      window->hwnd = nullptr;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The class is registered once per instance; every later window finds it here and returns.
  if (::GetClassInfoExW(instance, kWindowClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kWindowClass;
  if (!::RegisterClassExW(&windowClass)) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "RegisterClassExW");
  }
}

// Taken out of app.dying before the delete, so no pointer there outlives the record.
void FinishDestroy(App& app, Window* window) {
  std::erase(app.dying, window);
  if (window->hwnd) ::DestroyWindow(window->hwnd);
  delete window;
}

}  // namespace

Window* WindowOf(::HWND hwnd) {
  if (!hwnd) return nullptr;
  wchar_t className[32] = {};
  // The class name is checked before the user data is trusted, since other windows store their own
  // values there; a name cut short at 32 characters never matches.
  if (!::GetClassNameW(hwnd, className, 32) || std::wstring_view(className) != kWindowClass) {
    return nullptr;
  }
  return reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void FitFrameToClient(Window* window) {
  const int dpi = window->app->dpi;
  const int width = TwipsToPixels(window->options.client.width, dpi);
  const int height = TwipsToPixels(window->options.client.height, dpi);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window->hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window->hwnd, GWL_EXSTYLE));
  // The frame and caption, plus a one-line menu bar when menuBar is set, are added around the
  // wanted client size.
  RECT outer{0, 0, width, height};
  ::AdjustWindowRectEx(&outer, style, window->menuBar != nullptr, exStyle);
  ::SetWindowPos(window->hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar too wide for the window wraps onto more lines than the estimate allowed for.
  RECT client{};
  ::GetClientRect(window->hwnd, &client);
  // For example, a client area 20 pixels short after the menu bar wrapped makes the second call 20
  // pixels taller; a negative value shrinks it.
  const int missing = height - (client.bottom - client.top);
  if (missing != 0) {
    ::SetWindowPos(window->hwnd, nullptr, 0, 0, outer.right - outer.left,
                   outer.bottom - outer.top + missing, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Destroy(Window* window) {
  // The destroyed flag makes a second close a no-op and stops OnDestroyed and OnCloseRequest from
  // adding handlers that would never run.
  if (!window || window->destroyed) return;
  window->destroyed = true;
  App& app = *window->app;
  std::erase(app.windows, window);
  ::ShowWindow(window->hwnd, SW_HIDE);
  // Moved out and the member cleared, so a handler that touches the window's handlers cannot
  // change the list being run.
  auto handlers = std::move(window->onDestroyed);
  window->onDestroyed.clear();
  for (auto& handler : handlers) {
    if (handler) handler();
  }
  // The caller may be a handler of this very window: the controls and the record, which holds
  // the handlers, go once the current message is handled.
  app.dying.push_back(window);
  Post(app, [&app, window] { FinishDestroy(app, window); });
  ScheduleLastWindowCheck(app);
}

void DeleteWithoutHandlers(Window* window) {
  window->onDestroyed.clear();
  window->destroyed = true;
  std::erase(window->app->windows, window);
  if (window->hwnd) ::DestroyWindow(window->hwnd);
  delete window;
}

}  // namespace win32

// Until release, the unique_ptr deletes the record (and its brush) if creation throws.
Window* AddWindow(App& app, const WindowOptions& options) {
  win32::RegisterWindowClass(app.instance);
  auto window = std::make_unique<Window>();
  window->app = &app;
  window->options = options;
  window->backBrush = ::CreateSolidBrush(
      RGB(options.backColor.red, options.backColor.green, options.backColor.blue));
  const std::wstring caption = win32::ToWide(options.caption);
  ::HWND hwnd = ::CreateWindowExW(
      0, win32::kWindowClass, caption.c_str(), win32::StyleOf(options.border), CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, app.instance, window.get());
  if (!hwnd) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "CreateWindowExW");
  }
  // The record keeps both icons so that its destructor can destroy them.
  window->bigIcon = win32::LoadIconResource(app, options.icon, ::GetSystemMetrics(SM_CXICON));
  window->smallIcon = win32::LoadIconResource(app, options.icon, ::GetSystemMetrics(SM_CXSMICON));
  ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window->bigIcon));
  ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window->smallIcon));
  // From here the record is owned through app.windows and freed by Destroy or
  // DeleteWithoutHandlers.
  Window* raw = window.release();
  win32::FitFrameToClient(raw);
  app.windows.push_back(raw);
  // Placed now rather than at first show, so that a load that places the window itself has
  // the last word. The sizes are the ones the load sees through ScreenSize and OuterRect.
  if (options.startPosition == StartPosition::CenterScreen) {
    const TwipsSize screen = ScreenSize(app);
    const TwipsRect outer = OuterRect(raw);
    // For example, a screen 19200 twips wide and a window 6000 wide put the left edge at 6600.
    MoveWindow(raw, (screen.width - outer.width) / 2, (screen.height - outer.height) / 2);
  }
  return raw;
}

// A minimized window is restored, any other shown; then it is raised and asked to become
// foreground and active.
void ShowWindow(Window* window) {
  if (!window || window->destroyed) return;
  ::ShowWindow(window->hwnd, ::IsIconic(window->hwnd) ? SW_RESTORE : SW_SHOW);
  ::SetWindowPos(window->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetForegroundWindow(window->hwnd);
  ::SetActiveWindow(window->hwnd);
}

void CloseWindow(Window* window) { win32::Destroy(window); }

void OnDestroyed(Window* window, std::function<void()> handler) {
  if (!window || window->destroyed) return;
  window->onDestroyed.push_back(std::move(handler));
}

void OnCloseRequest(Window* window, std::function<bool()> handler) {
  if (!window || window->destroyed) return;
  // Replaces any earlier handler: a window has at most one.
  window->onCloseRequest = std::move(handler);
}

void SetCaption(Window* window, std::u16string_view caption) {
  ::SetWindowTextW(window->hwnd, win32::ToWide(caption).c_str());
}

std::u16string Caption(const Window* window) { return win32::WindowText(window->hwnd); }

// Only the position changes; size, z-order and activation are kept.
void MoveWindow(Window* window, Twips left, Twips top) {
  const int dpi = window->app->dpi;
  ::SetWindowPos(window->hwnd, nullptr, win32::TwipsToPixels(left, dpi),
                 win32::TwipsToPixels(top, dpi), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TwipsRect OuterRect(const Window* window) {
  RECT outer{};
  ::GetWindowRect(window->hwnd, &outer);
  return win32::ToTwips(outer, window->app->dpi);
}

TwipsSize ClientSize(const Window* window) {
  RECT client{};
  ::GetClientRect(window->hwnd, &client);
  // The client rectangle always starts at zero, so right and bottom are its width and height.
  return win32::ToTwips(client.right, client.bottom, window->app->dpi);
}

bool IsWindowVisible(const Window* window) {
  // A destroyed window counts as hidden even while its handle waits for FinishDestroy.
  return window && !window->destroyed && ::IsWindowVisible(window->hwnd);
}

}  // namespace win
