#pragma once
// A built program started under Wine from a test, and its windows read back from outside the
// way another program (or a screen reader of the platform) sees them: through the platform's
// window list and messages, never through the window layer.

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace ostiv::test {

// A direct child of a window: the control as the platform holds it.
struct ChildWindow {
  HWND hwnd = nullptr;
  std::wstring className;
  std::wstring text;
  RECT rect{};  // in the parent's client area, in pixels
  bool visible = false;
};

class RunningProgram {
 public:
  // Starts the program; a test fails, and the object holds no process, if it cannot.
  explicit RunningProgram(const std::wstring& path);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return process_ != nullptr; }
  // The program's visible top-level window with this caption, waiting for it; null if none
  // appeared in time.
  HWND WaitForWindow(const std::wstring& caption,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // The program's exit code once it has ended, waiting for it; STILL_ACTIVE if it has not.
  DWORD WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

std::vector<ChildWindow> ChildrenOf(HWND window);
std::wstring TextOf(HWND window);
SIZE ClientPixels(HWND window);
// The screen's resolution in dots per inch, which the programs convert twips at.
int ScreenDpi();
// twips x DPI / 1440, to the nearest pixel.
int Pixels(int twips, int dpi);

// A click on a control as the mouse gives it: button down and up at a point inside it. The
// program handles it when its message loop gets to it.
void PostClick(HWND control);
// Waits until the program has handled every message sent so far, and a little longer, so that
// what a click caused is on the screen.
void Settle(HWND window);
// Waits until the window is destroyed; false if it is still there when the time is up. A sent
// message may be handled before posted ones, so Settle alone cannot tell that a click was handled.
bool WaitUntilDestroyed(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The Wine version a program of this file name is told it runs on: win98, winme, win2k, winxp,
// win7 (HKCU\Software\Wine\AppDefaults\<name>\Version); empty removes the setting.
void SetWineVersionFor(const std::wstring& exeName, const std::wstring& version);

}  // namespace ostiv::test
