#pragma once
// What a running App holds. Internal to the Win32 implementation.

#include <windows.h>

#include <deque>
#include <functional>
#include <vector>

#include "fonts.h"
#include "window/app.h"

namespace win {

struct Window;

struct App {
  AppInfo info;
  HINSTANCE instance = nullptr;
  // The screen's DPI when the App started; every twips conversion uses it.
  int dpi = 96;
  // Windows created and not yet destroyed, oldest first.
  std::vector<Window*> windows;
  // Destroyed windows whose records and handles go once the current message is handled.
  std::vector<Window*> dying;
  // How many RunMessageLoop calls are running (nested ones included).
  int loopDepth = 0;
  // Receives the messages that run Post's calls, in the order they were posted.
  ::HWND postWindow = nullptr;
  // The thread joined a single-threaded COM apartment when the App started; it leaves it last.
  bool comStarted = false;
  std::deque<std::function<void()>> posted;
  win32::FontCache fonts;
  // Set while RunLongWork runs: gives the user the sign that what they asked for is refused.
  std::function<void()> refuseWhileWorking;
};

namespace win32 {

// A window was destroyed: once the current message is handled, end the message loop if no
// window remains. Checked later rather than now because the handler that closed this window
// may still create or show another.
void ScheduleLastWindowCheck(App& app);

// What the message loop does with each message before dispatching it: menu shortcuts, label
// access keys, then Tab and the other dialog keys. True when the message was handled.
bool PreTranslate(App& app, MSG& message);

// The part of PreTranslate that runs commands: menu shortcuts and label access keys.
bool TranslateCommandKeys(MSG& message);

}  // namespace win32
}  // namespace win
