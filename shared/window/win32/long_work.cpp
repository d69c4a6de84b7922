// Long work on a thread of its own. The program's windows are disabled meanwhile, which is the
// platform's own way of refusing keys, clicks and close boxes while a window still paints, as
// its modal dialogs do; the window thread keeps delivering messages, so everything repaints.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "app_state.h"
#include "native_handles.h"
#include "twips.h"
#include "wide_text.h"
#include "window/long_work.h"
#include "window_state.h"

namespace win {
namespace {

constexpr wchar_t kProgressClass[] = L"OstivProgress";
constexpr int kBarRange = 1000;

struct Progress {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
};

// Gives back to the user, whatever happens, the windows it took from them.
class DisabledWindows {
 public:
  explicit DisabledWindows(const App& app) {
    for (Window* window : app.windows) {
      if (window->destroyed || !window->hwnd || !::IsWindowEnabled(window->hwnd)) continue;
      ::EnableWindow(window->hwnd, FALSE);
      disabled_.push_back(window->hwnd);
    }
  }
  ~DisabledWindows() {
    for (::HWND hwnd : disabled_) {
      if (::IsWindow(hwnd)) ::EnableWindow(hwnd, TRUE);
    }
  }
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  std::vector<::HWND> disabled_;
};

void RegisterProgressClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ::DefWindowProcW;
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
  bool marquee = true;
};

// A small captioned box centred on the owner: what is being done, and a bar.
ProgressWindow ShowProgressWindow(Window* owner, std::u16string_view what) {
  App& app = *owner->app;
  RegisterProgressClass(app.instance);
  const int width = win32::TwipsToPixels(5400, app.dpi);
  const int height = win32::TwipsToPixels(1500, app.dpi);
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

}  // namespace

void RunLongWork(Window* owner, std::u16string_view what,
                 const std::function<void(const ProgressReport& report)>& work) {
  App& app = *owner->app;
  Progress progress;
  std::exception_ptr failure;
  const HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ended) throw std::bad_alloc();

  std::optional<int> quitCode;
  ProgressWindow dialog;
  {
    DisabledWindows disabled(app);
    std::thread worker([&] {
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
        // Input that slipped past the disabled windows (keys already queued) is dropped: the
        // windows must not change under the work.
        if (IsUserInput(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      if (!dialog.frame && std::chrono::steady_clock::now() - start >= kProgressDelay) {
        dialog = ShowProgressWindow(owner, what);
      }
      ShowProgress(dialog, progress);
    }
    worker.join();
    // The owner is enabled again before its owned box goes, so the activation returns to it.
  }
  if (dialog.frame) ::DestroyWindow(dialog.frame);
  ::CloseHandle(ended);
  if (quitCode) ::PostQuitMessage(*quitCode);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace win
