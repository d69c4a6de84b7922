// Long work on a thread of its own. The window thread keeps delivering messages, so everything
// repaints, but keys and clicks meant for a text box are refused. The windows are not disabled:
// a window disabled straight after a file dialog returns loses the keyboard, and some window
// managers never give it back once it is enabled again.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "../refusal_sign.h"
#include "app_state.h"
#include "native_handles.h"
#include "text_view.h"
#include "twips.h"
#include "wide_text.h"
#include "window/long_work.h"
#include "window/platform_error.h"
#include "window_state.h"

namespace win {
namespace {

constexpr wchar_t kProgressClass[] = L"OstivProgress";
constexpr int kBarRange = 1000;

struct Progress {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
};

// What the progress box's Cancel button does: the caller's cancel, once, and the box says so.
struct CancelButton {
  const std::function<void()>* cancel = nullptr;
  ::HWND button = nullptr;
  ::HWND label = nullptr;
};

LRESULT CALLBACK ProgressProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* cancel = reinterpret_cast<CancelButton*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_COMMAND && cancel && reinterpret_cast<::HWND>(lParam) == cancel->button &&
      HIWORD(wParam) == BN_CLICKED && ::IsWindowEnabled(cancel->button)) {
    ::EnableWindow(cancel->button, FALSE);
    ::SetWindowTextW(cancel->label, win32::ToWide(kCancellingWork).c_str());
    (*cancel->cancel)();
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterProgressClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ProgressProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));  // IDC_WAIT
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kProgressClass;
  // A second registration fails harmlessly: the class is the same.
  ::RegisterClassExW(&windowClass);
}

struct ProgressWindow {
  ::HWND frame = nullptr;
  ::HWND bar = nullptr;
  ::HWND refused = nullptr;
  bool marquee = true;
};

// A small captioned box centred on the owner: what is being done, a bar, and where `cancel`
// points at a function, a Cancel button; cancelButton must outlive the box.
ProgressWindow ShowProgressWindow(Window* owner, std::u16string_view what,
                                  CancelButton& cancelButton) {
  App& app = *owner->app;
  RegisterProgressClass(app.instance);
  const int width = win32::TwipsToPixels(5400, app.dpi);
  const int height = win32::TwipsToPixels(cancelButton.cancel ? 2700 : 2100, app.dpi);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
  RECT frame{0, 0, width, height};
  ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  RECT ownerRect{};
  ::GetWindowRect(owner->hwnd, &ownerRect);
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  const int left = ownerRect.left + (ownerRect.right - ownerRect.left - frameWidth) / 2;
  const int top = ownerRect.top + (ownerRect.bottom - ownerRect.top - frameHeight) / 2;

  ProgressWindow window;
  window.frame = ::CreateWindowExW(
      WS_EX_DLGMODALFRAME, kProgressClass, win32::MessageCaption(owner).c_str(), style, left, top,
      frameWidth, frameHeight, owner->hwnd, nullptr, app.instance, nullptr);
  if (!window.frame) return window;
  const int margin = win32::TwipsToPixels(180, app.dpi);
  const int lineHeight = win32::TwipsToPixels(300, app.dpi);
  ::HWND label = ::CreateWindowExW(
      0, L"STATIC", win32::ToWide(what).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
      margin, margin, width - 2 * margin, lineHeight, window.frame, nullptr, app.instance, nullptr);
  const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  window.bar = ::CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | PBS_MARQUEE,
                                 margin, 2 * margin + lineHeight, width - 2 * margin, lineHeight,
                                 window.frame, nullptr, app.instance, nullptr);
  ::SendMessageW(window.bar, PBM_SETMARQUEE, TRUE, 50);
  window.refused = ::CreateWindowExW(0, L"STATIC", win32::ToWide(kRefusedWhileWorking).c_str(),
                                     WS_CHILD | SS_LEFT | SS_NOPREFIX, margin,
                                     3 * margin + 2 * lineHeight, width - 2 * margin,
                                     2 * lineHeight, window.frame, nullptr, app.instance, nullptr);
  ::SendMessageW(window.refused, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (cancelButton.cancel) {
    const int buttonWidth = win32::TwipsToPixels(1200, app.dpi);
    const int buttonHeight = win32::TwipsToPixels(375, app.dpi);
    cancelButton.label = label;
    cancelButton.button = ::CreateWindowExW(
        0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
        width - margin - buttonWidth, height - margin - buttonHeight, buttonWidth, buttonHeight,
        window.frame, nullptr, app.instance, nullptr);
    ::SendMessageW(cancelButton.button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SetWindowLongPtrW(window.frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&cancelButton));
  }
  // Shown without taking the activation from the owner, which comes back to it afterwards.
  ::ShowWindow(window.frame, SW_SHOWNA);
  ::UpdateWindow(window.frame);
  return window;
}

void ShowProgress(ProgressWindow& window, const Progress& progress) {
  const std::uint64_t total = progress.total.load();
  if (!window.bar || total == 0) return;
  if (window.marquee) {
    ::SendMessageW(window.bar, PBM_SETMARQUEE, FALSE, 0);
    ::SetWindowLongPtrW(window.bar, GWL_STYLE,
                        ::GetWindowLongPtrW(window.bar, GWL_STYLE) & ~LONG_PTR{PBS_MARQUEE});
    ::SendMessageW(window.bar, PBM_SETRANGE32, 0, kBarRange);
    window.marquee = false;
  }
  const std::uint64_t done = std::min(progress.done.load(), total);
  ::SendMessageW(window.bar, PBM_SETPOS, static_cast<WPARAM>(done * kBarRange / total), 0);
}

bool IsUserInput(const MSG& message) {
  return (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
         (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
         (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCMBUTTONDBLCLK);
}

bool IsTextBox(::HWND hwnd) {
  if (win32::TextViewOf(hwnd)) return true;
  // The system registers its edit class under this name.
  wchar_t name[16] = {};
  return ::GetClassNameW(hwnd, name, 16) && std::wstring_view(name) == L"Edit";
}

bool IsModifierKey(WPARAM key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
         key == VK_LWIN || key == VK_RWIN;
}

enum class InputVerdict { Deliver, Handled, Refuse, DropQuietly };

// What becomes of input while work runs. The progress box takes its own; commands (menu
// shortcuts, access keys, clicks on labels and buttons, the menus) and the frame (close box,
// title bar) reach their handlers, which decide; keys and clicks meant for a text box must not
// change it under the work.
InputVerdict Judge(MSG& message, ::HWND progress) {
  if (progress && (message.hwnd == progress || ::IsChild(progress, message.hwnd))) {
    return InputVerdict::Deliver;
  }
  if (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCMBUTTONDBLCLK) {
    return InputVerdict::Deliver;
  }
  if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
    if (win32::TranslateCommandKeys(message)) return InputVerdict::Handled;
    switch (message.message) {
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
      case WM_SYSDEADCHAR:
        return InputVerdict::Deliver;
      case WM_KEYDOWN:
        if (!IsTextBox(message.hwnd)) return InputVerdict::Deliver;
        return IsModifierKey(message.wParam) ? InputVerdict::DropQuietly : InputVerdict::Refuse;
      default:
        return IsTextBox(message.hwnd) ? InputVerdict::DropQuietly : InputVerdict::Deliver;
    }
  }
  if (!IsTextBox(message.hwnd)) return InputVerdict::Deliver;
  switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return InputVerdict::Refuse;
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
      // Pointing and scrolling change nothing the work reads.
      return InputVerdict::Deliver;
    default:
      return InputVerdict::DropQuietly;
  }
}

}  // namespace

void RunLongWork(Window* owner, std::u16string_view what,
                 const std::function<void(const ProgressReport& report)>& work,
                 const std::function<void()>& cancel) {
  App& app = *owner->app;
  Progress progress;
  std::exception_ptr failure;
  const HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ended) throw PlatformError{7, u"Out of memory"};

  std::optional<int> quitCode;
  ProgressWindow dialog;
  CancelButton cancelButton{cancel ? &cancel : nullptr};
  // A close handler may let the owner go while the work runs, and its record with it: it is
  // looked for among the App's windows rather than read.
  const auto showDialog = [&] {
    if (!dialog.frame && std::ranges::find(app.windows, owner) != app.windows.end()) {
      dialog = ShowProgressWindow(owner, what, cancelButton);
    }
  };
  RefusalSign sign(app, [&] {
    showDialog();
    if (dialog.refused) ::ShowWindow(dialog.refused, SW_SHOWNA);
    ::MessageBeep(MB_ICONWARNING);
  });
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        work([&progress](std::uint64_t done, std::uint64_t total) {
          progress.done = done;
          progress.total = total;
        });
      } catch (...) {
        failure = std::current_exception();
      }
      ::SetEvent(ended);
    });
  } catch (const std::system_error&) {
    // No thread to be had (a process limit, or no room for its stack): nothing was done.
    ::CloseHandle(ended);
    throw PlatformError{7, u"Out of memory"};
  }

  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    DWORD timeout = 100;
    if (!dialog.frame) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      timeout =
          waited >= kProgressDelay ? 0 : static_cast<DWORD>((kProgressDelay - waited).count());
    }
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &ended, FALSE, timeout, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // For the loop that runs once the work is done.
        quitCode = static_cast<int>(message.wParam);
        continue;
      }
      if (IsUserInput(message)) {
        switch (Judge(message, dialog.frame)) {
          case InputVerdict::Deliver:
            break;
          case InputVerdict::Handled:
          case InputVerdict::DropQuietly:
            continue;
          case InputVerdict::Refuse:
            app.refuseWhileWorking();
            continue;
        }
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (!dialog.frame && std::chrono::steady_clock::now() - start >= kProgressDelay) showDialog();
    ShowProgress(dialog, progress);
  }
  worker.join();
  if (dialog.frame) ::DestroyWindow(dialog.frame);
  ::CloseHandle(ended);
  if (quitCode) ::PostQuitMessage(*quitCode);
  if (failure) std::rethrow_exception(failure);
}

void RefuseWhileWorking(Window* owner) {
  if (owner && owner->app && owner->app->refuseWhileWorking) owner->app->refuseWhileWorking();
}

}  // namespace win
