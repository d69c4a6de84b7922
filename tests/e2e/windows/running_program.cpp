/*
 * Drives a program from outside its process. RunningProgram starts it with CreateProcessW, waits
 * until it is idle, and on destruction ends it if it is still running. Windows are found by
 * polling the top-level list for a visible window of that process with a given caption. They are
 * read through messages sent to them, so every read waits on the program's message loop.
 * Rectangles are mapped into the parent's client area, and twips are converted at 1440 per inch.
 * Clicks are only posted, so a test settles or waits before looking at their effect.
 */
#include "running_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace ostiv::test {

namespace {

// Passed through the enumeration's LPARAM; found stays null until a window matches.
struct Search {
  DWORD process;
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->process && ::IsWindowVisible(window) && TextOf(window) == *search->caption) {
    search->found = window;
    // Returning FALSE stops the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM context) {
  auto* children = reinterpret_cast<std::vector<HWND>*>(context);
  children->push_back(child);
  return TRUE;
}

}  // namespace

// The command line repeats the quoted path so the program sees it as its first argument. It is a
// non-const std::wstring because CreateProcessW may write into that buffer.
RunningProgram::RunningProgram(const std::wstring& path) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    ADD_FAILURE() << "cannot start " << testing::PrintToString(path) << ": error "
                  << ::GetLastError();
    return;
  }
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  // Until its first window is up the program takes no messages.
  ::WaitForInputIdle(process_, 10000);
}

RunningProgram::~RunningProgram() {
  if (!process_) return;
  // A zero wait that times out means the process still runs; it is terminated with code 1 and
  // given five seconds to end before the handle is closed.
  if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 5000);
  }
  ::CloseHandle(process_);
}

HWND RunningProgram::WaitForWindow(const std::wstring& caption,
                                   std::chrono::milliseconds timeout) const {
  if (!process_) return nullptr;
  // Polls every 50 ms; the do loop searches at least once even with a zero timeout.
  const auto until = std::chrono::steady_clock::now() + timeout;
  do {
    Search search{id_, &caption, nullptr};
    ::EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return nullptr;
}

DWORD RunningProgram::WaitForExit(std::chrono::milliseconds timeout) const {
  // STILL_ACTIVE also answers for a program never started or still running when the wait ends, so
  // a real exit code equal to it reads the same.
  if (!process_) return STILL_ACTIVE;
  if (::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
    return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

std::vector<ChildWindow> ChildrenOf(HWND window) {
  std::vector<HWND> all;
  ::EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&all));
  std::vector<ChildWindow> children;
  for (HWND hwnd : all) {
    // EnumChildWindows also reaches grandchildren; only windows whose parent is this window are
    // kept.
    if (::GetAncestor(hwnd, GA_PARENT) != window) continue;
    ChildWindow child;
    child.hwnd = hwnd;
    wchar_t className[256] = L"";
    ::GetClassNameW(hwnd, className, 256);
    child.className = className;
    child.text = TextOf(hwnd);
    ::GetWindowRect(hwnd, &child.rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&child.rect), 2);
    child.visible = ::IsWindowVisible(hwnd);
    children.push_back(child);
  }
  return children;
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT rather than GetWindowText, which answers for another process's controls from
  // what the platform cached, not from the control.
  const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra unit holds the terminator WM_GETTEXT writes. The string is then cut to the count
  // copied, which excludes the terminator, so text that grew between the two messages comes back
  // truncated.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied));
  return text;
}

SIZE ClientPixels(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  // A client rectangle starts at 0,0, so its right and bottom are its width and height.
  return {client.right, client.bottom};
}

int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

int Pixels(int twips, int dpi) {
  // At 96 DPI 15 twips is exactly 1 pixel, while at 120 DPI 100 twips is 8.33 and rounds to 8.
  return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / 1440.0));
}

void PostClick(HWND control) {
  // Two pixels in from the top-left corner, inside any control at least three pixels wide and
  // high.
  const LPARAM point = MAKELPARAM(2, 2);
  ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::PostMessageW(control, WM_LBUTTONUP, 0, point);
}

void Settle(HWND window) {
  // Once the program answers a sent message it is idle again; the pause lets what it just
  // did reach the screen.
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// Polls every 20 ms, and returns true at once if the handle is already gone.
bool WaitUntilDestroyed(HWND window, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (::IsWindow(window)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void SetWineVersionFor(const std::wstring& exeName, const std::wstring& version) {
  const std::wstring key = L"Software\\Wine\\AppDefaults\\" + exeName;
  if (version.empty()) {
    ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    return;
  }
  HKEY handle = nullptr;
  // On failure the ASSERT returns from this void function with nothing opened to close.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &handle, nullptr),
            ERROR_SUCCESS);
  // REG_SZ sizes count bytes including the terminating null: "win7" is 5 units, 10 bytes with a
  // two-byte wchar_t.
  const auto bytes = static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t));
  EXPECT_EQ(::RegSetValueExW(handle, L"Version", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(version.c_str()), bytes),
            ERROR_SUCCESS);
  ::RegCloseKey(handle);
}

}  // namespace ostiv::test
