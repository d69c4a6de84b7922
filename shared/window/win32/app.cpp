#include <windows.h>

#include <objbase.h>

#include <utility>

#include "app_state.h"
#include "twips.h"
#include "win32_runtime/system_function.h"
#include "window_state.h"

namespace win {

namespace {

constexpr wchar_t kPostClass[] = L"OstivPost";
constexpr UINT kRunPosted = WM_APP + 1;

LRESULT CALLBACK PostProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == kRunPosted) {
    auto* app = reinterpret_cast<App*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (app && !app->posted.empty()) {
      std::function<void()> call = std::move(app->posted.front());
      app->posted.pop_front();
      if (call) call();
    }
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

::HWND CreatePostWindow(App& app) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!::GetClassInfoExW(app.instance, kPostClass, &windowClass)) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PostProc;
    windowClass.hInstance = app.instance;
    windowClass.lpszClassName = kPostClass;
    ::RegisterClassExW(&windowClass);
  }
  // A message-only window: never shown, never counted among the program's windows.
  return ::CreateWindowExW(0, kPostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, app.instance,
                           &app);
}

int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

void AppDeleter::operator()(App* app) const {
  if (!app) return;
  // Windows still open belong to this App and must go before it does. Their destroy handlers
  // do not run: the program is ending, and whatever they would tell may be gone.
  for (Window* window : std::vector<Window*>(app->windows)) win32::DeleteWithoutHandlers(window);
  for (Window* window : std::exchange(app->dying, {})) {
    if (::IsWindow(window->hwnd)) ::DestroyWindow(window->hwnd);
    delete window;
  }
  if (app->postWindow) ::DestroyWindow(app->postWindow);
  const bool comStarted = app->comStarted;
  delete app;
  if (comStarted) ::CoUninitialize();
}

AppPtr StartApp(int& argc, char** argv, const AppInfo& info) {
  (void)argc;
  (void)argv;
  AppPtr app(new App);
  app->info = info;
  app->instance = ::GetModuleHandleW(nullptr);
  // The layer scales everything itself from twips at the screen's real DPI, so the system
  // must not stretch the windows' bitmaps on top of that. The manifest says so too, for Vista
  // and later; the call covers a program started without it. Windows XP stretches nothing and
  // has no such call.
  using SetProcessDpiAwareFn = BOOL WINAPI();
  if (auto* dpiAware = win32_runtime::SystemFunction<SetProcessDpiAwareFn>(L"user32.dll",
                                                                           "SetProcessDPIAware")) {
    dpiAware();
  }
  app->dpi = ScreenDpi();
  // Screen readers get the controls' objects through COM (MSAA and UI Automation alike), and
  // UI Automation calls them on this thread only from a single-threaded apartment.
  app->comStarted = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  app->postWindow = CreatePostWindow(*app);
  return app;
}

void Post(App& app, std::function<void()> call) {
  app.posted.push_back(std::move(call));
  ::PostMessageW(app.postWindow, kRunPosted, 0, 0);
}

TwipsSize ScreenSize(const App& app) {
  return win32::ToTwips(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), app.dpi);
}

int OpenWindowCount(const App& app) { return static_cast<int>(app.windows.size()); }

namespace win32 {

void ScheduleLastWindowCheck(App& app) {
  Post(app, [&app] {
    if (app.windows.empty() && app.loopDepth > 0) ::PostQuitMessage(0);
  });
}

}  // namespace win32
}  // namespace win
